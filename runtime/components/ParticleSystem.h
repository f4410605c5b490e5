// Particles (rain, leaves, the boarding sparkle): simulated here, drawn by the
// renderer as camera-facing quads of the particle colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {

struct Particle {
  Vector3 position, velocity;
  float age = 0, lifetime = 1, size = 0.1f;
};

class ParticleSystem : public Component {
  BW_COMPONENT(ParticleSystem)
 public:
  float rate = 20;          // particles per second while playing
  int burst = 0;            // emitted at once on Play
  float lifetime = 2;       // seconds
  float startSpeed = 2;     // along the emitter's up axis, m/s
  float spread = 0.3f;      // random sideways share of the speed
  Vector3 boxSize{1, 0, 1}; // emission volume around the object (local axes)
  Vector3 gravity{0, -9.81f, 0};
  float gravityScale = 0;
  float size = 0.1f;
  float stretch = 1;        // >1 draws streaks along the velocity (rain)
  Color color{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  bool playOnAwake = true;
  bool loop = true;
  bool worldSpace = true;
  int maxParticles = 2000;

  void Play();
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  Color ColorAt(const Particle& p) const { return Color::Lerp(color, endColor, p.age / p.lifetime); }

  void Fields(FieldVisitor& v) override;
  void Operations(OperationVisitor& o) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  ~ParticleSystem() override { OnDisable(); }

  // Enabled systems on active objects, for the renderer (any order).
  static const std::vector<ParticleSystem*>& Enabled();
  size_t listIndex_ = SIZE_MAX;

 private:
  std::vector<Particle> particles_;
  bool playing_ = false;
  float carry_ = 0;
};

}  // namespace bw
