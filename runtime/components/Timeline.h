// The timeline player: keyed moves of objects (cameras, props), activation spans and
// timed calls, played in game time. Cut-scenes are authored as data.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Event.h"
#include "runtime/core/Fields.h"

namespace bw {

struct TimelineKey {
  float time = 0;
  Vector3 position;
  Vector3 euler;
  void Fields(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("position", position);
    v.Field("euler", euler);
  }
};

// Moves `target` through its keys (world space), smoothly between them.
struct TimelineMoveTrack {
  Ref<Transform> target;
  std::vector<TimelineKey> keys;
  void Fields(FieldVisitor& v) {
    v.Field("target", target);
    v.Field("keys", keys);
  }
};

// `target` is active from `start` to `end` (seconds) and inactive outside.
struct TimelineActivation {
  Ref<GameObject> target;
  float start = 0, end = 0;
  void Fields(FieldVisitor& v) {
    v.Field("target", target);
    v.Field("start", start);
    v.Field("end", end);
  }
};

// Calls the bound operations once when the playhead passes `time`.
struct TimelineSignal {
  float time = 0;
  UIEvent<> onReached;
  bool fired = false;
  void Fields(FieldVisitor& v) {
    v.Field("time", time);
    v.Event("onReached", onReached);
  }
};

class TimelinePlayer : public Component {
  BW_COMPONENT(TimelinePlayer)
 public:
  enum class State { Stopped, Playing, Paused };

  float duration = 0;  // seconds; 0 = the last key, span or signal
  bool playOnAwake = false;
  bool loop = false;
  std::vector<TimelineMoveTrack> moves;
  std::vector<TimelineActivation> activations;
  std::vector<TimelineSignal> signals;

  Signal<> stopped;  // raised when it reaches the end or is stopped

  void Play();
  void Pause();
  void Resume();
  void Stop();
  // Jumps the playhead (signals before it count as passed).
  void SetTime(double t);
  double time() const { return time_; }
  double Duration() const;
  State state() const { return state_; }

  void Fields(FieldVisitor& v) override;
  void Operations(OperationVisitor& o) override;
  void Start() override;
  void Update() override;

 private:
  void Evaluate();
  double time_ = 0;
  State state_ = State::Stopped;
};

}  // namespace bw
