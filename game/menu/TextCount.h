// Counts a number text from an old to a new value over about 100 frames, with the coin
// sounds (the menu's coin balance).
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"

class TextCount : public bw::Behaviour {
  BW_COMPONENT(TextCount)
 public:
  // A count moves by a hundredth of the distance a frame and snaps to the end once
  // it is closer than this.
  static constexpr int kSteps = 100;
  static constexpr int kSnap = 10;

  bw::Ref<bw::Text> text;  // the text on the same object, found when it wakes
  bool isRunning = false;

  // Stops a running count (its coin loop keeps going until the new one ends) and
  // counts from `from` to `to`.
  void CountIt(int from, int to);

  void Awake() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  bw::Coroutine Count(int from, int to);
  void Show(int value);
  bw::CoroutineHandle running_;
};
