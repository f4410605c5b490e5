// Particle emission and integration, on the game clock.
#include "runtime/components/ParticleSystem.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/EnabledList.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"

namespace bw {
// Simulates particles in one vector, aged, moved and topped up each frame. Play resets the
// emission state and fires the burst, Update then adds particles at the set rate, and both create
// them through Emit, which enforces the cap. Stopping ends only the rate emission: living
// particles move on until their lifetime runs out, unless cleared.
BW_REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Fields(FieldVisitor& v) {
  v.Field("rate", rate);
  v.Field("burst", burst);
  v.Field("lifetime", lifetime);
  v.Field("startSpeed", startSpeed);
  v.Field("spread", spread);
  v.Field("boxSize", boxSize);
  v.Field("gravity", gravity);
  v.Field("gravityScale", gravityScale);
  v.Field("size", size);
  v.Field("stretch", stretch);
  v.Field("color", color);
  v.Field("endColor", endColor);
  v.Field("playOnAwake", playOnAwake);
  v.Field("loop", loop);
  v.Field("worldSpace", worldSpace);
  v.Field("maxParticles", maxParticles);
}

void ParticleSystem::Operations(OperationVisitor& o) {
  o.Op("Play", this, &ParticleSystem::Play);
  o.Op("Emit", this, &ParticleSystem::Emit);
}

void ParticleSystem::OnEnable() {
  EnabledList<ParticleSystem>::Add(this, listIndex_);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { EnabledList<ParticleSystem>::Remove(listIndex_, &ParticleSystem::listIndex_); }
const std::vector<ParticleSystem*>& ParticleSystem::Enabled() { return EnabledList<ParticleSystem>::Items(); }

void ParticleSystem::Play() {
  playing_ = true;
  carry_ = 0;
  if (burst > 0) Emit(burst);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  Transform* t = transform();
  // At the cap the rest of the request is dropped, not queued.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    Vector3 local{Random::Range(-0.5f, 0.5f) * boxSize.x, Random::Range(-0.5f, 0.5f) * boxSize.y,
                  Random::Range(-0.5f, 0.5f) * boxSize.z};
    p.position = worldSpace ? t->TransformPoint(local) : local;
    // The direction is not normalised, so spread adds to the upward speed: startSpeed 2 and spread
    // 0.3 give 2 m/s up and at most 0.6 m/s along each sideways axis.
    Vector3 dir = Vector3::up() + Vector3{Random::Range(-spread, spread), 0, Random::Range(-spread, spread)};
    p.velocity = (worldSpace ? t->TransformDirection(dir) : dir) * startSpeed;
    p.lifetime = lifetime * Random::Range(0.8f, 1.2f);
    p.size = size;
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  float dt = Time::deltaTime();
  if (dt <= 0) return;
  Vector3 g = gravity * gravityScale;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
  }
  // Expired particles go before new ones are emitted, which frees room under maxParticles in the
  // same frame.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (playing_ && rate > 0) {
    carry_ += rate * dt;
    int n = static_cast<int>(carry_);
    // The fraction is kept so that low rates still emit: 20 per second at 0.02 s adds 0.4 a frame,
    // so the third frame reaches 1.2, emits one and carries 0.2.
    carry_ -= static_cast<float>(n);
    Emit(n);
  }
  if (!loop && burst > 0 && playing_) playing_ = false;  // a burst plays once
}

}  // namespace bw
