// What a career level pays on completion, in coins: level × 100 + 100 plus a bonus drawn
// from 100 to 999. The gameplay controller pays it and the menu's level cards show its
// range, so both read it here.
#pragma once

namespace LevelPay {

constexpr int kPerLevel = 100;
constexpr int kBase = 100;
constexpr int kBonusMin = 100;  // inclusive
constexpr int kBonusMax = 999;  // inclusive

// `level` is the stored "Level" (0 for the first).
constexpr int Least(int level) { return level * kPerLevel + kBase + kBonusMin; }
constexpr int Most(int level) { return level * kPerLevel + kBase + kBonusMax; }

}  // namespace LevelPay
