// The career level that the menu's first-run hand-off launched in this launch. "FirstRun"
// is already 1 once that level plays (the hand-off stores it as it launches the level),
// so the level's next button asks this mark instead whether it ends the first run and
// must hand back to the menu's name panel. In memory only: a new launch starts clear.
#pragma once

class FirstRunHandOff {
 public:
  FirstRunHandOff() = delete;

  static constexpr int kNone = -1;

  // The hand-off launches career level `level` as the first run.
  static void Launched(int level);
  // A career level starts: the mark stays only when it is the marked level (a restart
  // of the first-run level still ends the first run).
  static void LevelStarting(int level);
  // The next button of career level `level`: true when that level is the marked one.
  // The mark is used up either way.
  static bool TakeForNext(int level);
  // The menu is entered again, or a test starts afresh: no first-run level any more.
  static void Clear();
  static int level() { return level_; }

 private:
  static inline int level_ = kNone;
};
