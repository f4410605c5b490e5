// Path following for walkers, sweepers, fork-lifts and cut-scene buses.
#include "runtime/components/PathMover.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"

namespace bw {
// Walks an object through a list of world positions, spending a distance budget each frame.
// StartMove reads the path and picks the first waypoint; Update moves toward the current one,
// reports it through Reached, then lets Advance choose the next or end the movement. Handlers run
// in the middle of this and may pause or stop the mover, so the moving and paused flags are tested
// again after each arrival.
BW_REGISTER_COMPONENT(PathMover);

void PathMover::Fields(FieldVisitor& v) {
  v.Field("pathContainer", pathContainer);
  v.Field("points", points);
  v.Field("speed", speed);
  v.Field("loopType", loopType);
  v.Field("orientToPath", orientToPath);
  v.Field("moveToPath", moveToPath);
  v.Field("onStart", onStart);
  v.Field("startPoint", startPoint);
  v.Field("events", events);
}

void PathMover::Operations(OperationVisitor& o) {
  o.Op("StartMove", this, &PathMover::StartMove);
  o.Op("Pause", this, &PathMover::Pause);
  o.Op("Resume", this, &PathMover::Resume);
  o.Op("Stop", this, &PathMover::Stop);
}

void PathMover::Start() {
  if (onStart) StartMove();
}

void PathMover::CollectPath() {
  if (pathContainer) {
    path_.clear();
    Transform* t = pathContainer->transform();
    // Positions are copied here, so children moved later count only when the path is collected
    // again.
    for (int i = 0; i < t->childCount(); ++i) path_.push_back(t->GetChild(i)->position());
  } else if (!points.empty()) {
    path_ = points;
  }
}

void PathMover::SetPath(const std::vector<Vector3>& worldPoints) {
  // The container takes precedence in CollectPath, so it must be cleared or the next StartMove
  // would replace these points.
  pathContainer = nullptr;
  points = worldPoints;
  path_ = worldPoints;
}

void PathMover::SetPath(GameObject* container) {
  pathContainer = container;
  CollectPath();
}

void PathMover::StartMove() {
  CollectPath();
  if (path_.empty()) return;
  current_ = std::clamp(startPoint, 0, static_cast<int>(path_.size()) - 1);
  dir_ = 1;
  paused_ = false;
  resumeAt_ = -1;
  moving_ = true;
  if (!moveToPath) {
    transform()->SetPosition(path_[static_cast<size_t>(current_)]);
    Reached(current_);
    if (moving_) Advance();
  }
}

// With four points, PingPong at 3 finds 4 out of range, turns dir_ to -1 and heads for 2, while
// Loop heads for 0. A path of one point ends in either mode.
void PathMover::Advance() {
  int last = static_cast<int>(path_.size()) - 1;
  int next = current_ + dir_;
  if (next < 0 || next > last) {
    if (loopType == LoopType::Loop && last > 0) {
      next = dir_ > 0 ? 0 : last;
    } else if (loopType == LoopType::PingPong && last > 0) {
      dir_ = -dir_;
      next = current_ + dir_;
    } else {
      moving_ = false;
      movementEnd.Raise();
      return;
    }
  }
  current_ = next;
}

void PathMover::Pause(float seconds) {
  if (!moving_) return;
  paused_ = true;
  resumeAt_ = seconds > 0 ? Time::time() + seconds : -1;
}

void PathMover::Resume() {
  paused_ = false;
  resumeAt_ = -1;
}

// Resume does not undo this, as it leaves moving_ false; StartMove does, beginning again at
// startPoint.
void PathMover::Stop() {
  moving_ = false;
  paused_ = false;
  resumeAt_ = -1;
}

void PathMover::Reverse() {
  // The target changes at once: on the way from 2 to 3, the mover turns back to 2.
  dir_ = -dir_;
  current_ = std::clamp(current_ + dir_, 0, static_cast<int>(path_.size()) - 1);
}

void PathMover::Reached(int index) {
  waypointReached.Raise(index);
  for (auto& e : events)
    if (e.index == index) e.onReached.Invoke();
}

void PathMover::Update() {
  if (!moving_ || path_.empty()) return;
  if (paused_) {
    if (resumeAt_ >= 0 && Time::time() >= resumeAt_) Resume();
    else return;
  }
  float budget = speed * Time::deltaTime();
  Transform* t = transform();
  while (budget > 0 && moving_ && !paused_) {
    Vector3 target = path_[static_cast<size_t>(current_)];
    Vector3 pos = t->position();
    Vector3 d = target - pos;
    float dist = d.magnitude();
    if (orientToPath && dist > 1e-3f) {
      Vector3 flat{d.x, 0, d.z};
      // Only the horizontal direction turns the object, so it stays level on slopes and keeps its
      // heading on a vertical leg.
      if (flat.sqrMagnitude() > 1e-6f) t->SetRotation(Quaternion::LookRotation(flat));
    }
    if (dist > budget) {
      t->SetPosition(pos + d / dist * budget);
      break;
    }
    t->SetPosition(target);
    // Distance left over carries into the next leg: with 1 m to spend and a waypoint 0.25 m away,
    // 0.75 m remains.
    budget -= dist;
    Reached(current_);  // may pause or stop the mover
    // A handler that paused still lets the target advance, so Resume heads for the next waypoint.
    if (moving_) Advance();
  }
}

}  // namespace bw
