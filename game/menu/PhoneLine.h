// PhoneLine: the passers-by of the menu scene who walk to a phone booth, use it and
// walk on. Started when the menu is revealed; one idle walker sets off every 11 to
// 13 seconds.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Object.h"

namespace bw {
class Animator;
class PathMover;
}  // namespace bw

class PhoneLine : public bw::Behaviour {
  BW_COMPONENT(PhoneLine)
 public:
  static constexpr int kMinWait = 11, kMaxWait = 13;  // whole seconds between walkers

  static inline PhoneLine* instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("PhoneLine", bw::ResetStage::Values, [] { instance = nullptr; });

  std::vector<bw::Ref<bw::PathMover>> sm;  // idle passers-by
  bw::Ref<bw::Animator> door;              // the booth door, boolean "open"

  // The repeating sequence; its owner runs it (the menu, when it reveals itself).
  bw::Coroutine StartCalling();
  // A passer-by that finished its path is idle again.
  void ReturnIdle(bw::PathMover* mover);
  void SetDoor(bool open);

  void Awake() override;
  void OnDestroy() override;
  void Fields(bw::FieldVisitor& v) override;
};
