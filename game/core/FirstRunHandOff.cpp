// The first-run level mark, shared by the menu's hand-off and the level's next button.
#include "game/core/FirstRunHandOff.h"

#include "runtime/core/GlobalReset.h"

void FirstRunHandOff::Launched(int level) { level_ = level < 0 ? kNone : level; }

void FirstRunHandOff::LevelStarting(int level) {
  if (level != level_) level_ = kNone;
}

bool FirstRunHandOff::TakeForNext(int level) {
  const bool first = level_ != kNone && level == level_;
  level_ = kNone;
  return first;
}

void FirstRunHandOff::Clear() { level_ = kNone; }
BW_RESET_GLOBAL("FirstRunHandOff", Values, [] { FirstRunHandOff::Clear(); });
