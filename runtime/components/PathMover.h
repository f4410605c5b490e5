// Moves its object along a path of waypoints at a set speed, with start, pause,
// resume and stop, and reports each waypoint reached and the end of the path (in code
// through signals, in scene data through per-waypoint bindings).
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Event.h"
#include "runtime/core/Fields.h"

namespace bw {

struct WaypointEvent {
  int index = 0;
  UIEvent<> onReached;
  void Fields(FieldVisitor& v) {
    v.Field("index", index);
    v.Event("onReached", onReached);
  }
};

class PathMover : public Component {
  BW_COMPONENT(PathMover)
 public:
  enum class LoopType { None = 0, Loop = 1, PingPong = 2 };

  // The path: the children of `pathContainer` in order, or `points` (world positions).
  Ref<GameObject> pathContainer;
  std::vector<Vector3> points;
  float speed = 2;  // metres per second of game time
  LoopType loopType = LoopType::None;
  bool orientToPath = true;
  bool moveToPath = false;  // first walk from where the object stands to waypoint 0
  bool onStart = false;     // start moving on the first frame
  int startPoint = 0;
  std::vector<WaypointEvent> events;

  Signal<int> waypointReached;  // index of the waypoint reached
  Signal<> movementEnd;

  void StartMove();
  // Pauses; resumes by itself after `seconds` of game time when given (> 0).
  void Pause(float seconds = 0);
  void Resume();
  void Stop();
  void Reverse();
  void SetPath(const std::vector<Vector3>& worldPoints);
  void SetPath(GameObject* container);

  bool isMoving() const { return moving_; }
  bool isPaused() const { return paused_; }
  int currentPoint() const { return current_; }
  const std::vector<Vector3>& waypoints() const { return path_; }

  void Fields(FieldVisitor& v) override;
  void Operations(OperationVisitor& o) override;
  void Start() override;
  void Update() override;

 private:
  void Reached(int index);
  void Advance();
  void CollectPath();
  std::vector<Vector3> path_;
  int current_ = 0;   // waypoint being approached
  int dir_ = 1;
  bool moving_ = false;
  bool paused_ = false;
  double resumeAt_ = -1;
};

}  // namespace bw
