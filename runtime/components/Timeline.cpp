// Timeline playback.
#include "runtime/components/Timeline.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"

namespace bw {
// Plays keyed moves, activation spans and timed calls against one playhead, `time_`. Update
// advances it by the game's delta time while the state is Playing, and Evaluate then applies
// whatever the playhead says to the targets. Play and SetTime also evaluate at once, so their
// effect doesn't wait for the next Update. Stop leaves the playhead and the targets where they
// are.
BW_REGISTER_COMPONENT(TimelinePlayer);

void TimelinePlayer::Fields(FieldVisitor& v) {
  v.Field("duration", duration);
  v.Field("playOnAwake", playOnAwake);
  v.Field("loop", loop);
  v.Field("moves", moves);
  v.Field("activations", activations);
  v.Field("signals", signals);
}

void TimelinePlayer::Operations(OperationVisitor& o) {
  o.Op("Play", this, &TimelinePlayer::Play);
  o.Op("Stop", this, &TimelinePlayer::Stop);
  o.Op("Pause", this, &TimelinePlayer::Pause);
  o.Op("Resume", this, &TimelinePlayer::Resume);
}

double TimelinePlayer::Duration() const {
  if (duration > 0) return duration;
  double d = 0;
  for (auto& m : moves)
    for (auto& k : m.keys) d = std::max<double>(d, k.time);
  for (auto& a : activations) d = std::max<double>(d, a.end);
  for (auto& s : signals) d = std::max<double>(d, s.time);
  return d;
}

void TimelinePlayer::Start() {
  // A Play made before Start is left running rather than rewound.
  if (playOnAwake && state_ == State::Stopped) Play();
}

void TimelinePlayer::Play() {
  time_ = 0;
  for (auto& s : signals) s.fired = false;
  state_ = State::Playing;
  Evaluate();
}

void TimelinePlayer::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void TimelinePlayer::Resume() {
  if (state_ == State::Paused) state_ = State::Playing;
}

void TimelinePlayer::Stop() {
  if (state_ == State::Stopped) return;
  // The state changes before the event, so a handler may call Play again and that holds.
  state_ = State::Stopped;
  stopped.Raise();
}

void TimelinePlayer::SetTime(double t) {
  time_ = std::clamp(t, 0.0, Duration());
  // Strictly before: a signal exactly at the new time still fires in the Evaluate below, even when
  // not playing.
  for (auto& s : signals) s.fired = s.time < time_;
  Evaluate();
}

void TimelinePlayer::Update() {
  if (state_ != State::Playing) return;
  time_ += Time::deltaTime();
  double d = Duration();
  if (time_ >= d) {
    // An empty timeline has length 0 and ends here even when looping, since fmod by 0 gives NaN.
    if (loop && d > 0) {
      // Keeps the overshoot: 10.3 s on a 10 s timeline resumes at 0.3.
      time_ = std::fmod(time_, d);
      for (auto& s : signals) s.fired = false;
    } else {
      time_ = d;
      Evaluate();
      Stop();
      return;
    }
  }
  Evaluate();
}

void TimelinePlayer::Evaluate() {
  for (auto& m : moves) {
    Transform* t = m.target.get();
    if (!t || m.keys.empty()) continue;
    // Relies on keys being in ascending time order.
    auto next = std::find_if(m.keys.begin(), m.keys.end(), [this](const TimelineKey& k) { return k.time > time_; });
    if (next == m.keys.begin()) {
      t->SetPositionAndRotation(next->position, Quaternion::Euler(next->euler));
    } else if (next == m.keys.end()) {
      auto& k = m.keys.back();
      t->SetPositionAndRotation(k.position, Quaternion::Euler(k.euler));
    } else {
      auto prev = next - 1;
      float span = next->time - prev->time;
      float u = span > 0 ? static_cast<float>((time_ - prev->time) / span) : 1.0f;
      // Eases in and out: u = 0.25 becomes 0.15625, while 0, 0.5 and 1 stay put.
      u = u * u * (3 - 2 * u);
      t->SetPositionAndRotation(Vector3::Lerp(prev->position, next->position, u),
                                Quaternion::Slerp(Quaternion::Euler(prev->euler), Quaternion::Euler(next->euler), u));
    }
  }
  // The end is exclusive, so a span ending at the duration is switched off by the final Evaluate.
  for (auto& a : activations)
    if (GameObject* g = a.target.get()) g->SetActive(time_ >= a.start && time_ < a.end);
  for (auto& s : signals)
    if (!s.fired && time_ >= s.time) {
      s.fired = true;
      s.onReached.Invoke();
    }
}

}  // namespace bw
