// The three graphics levels, side by side.
#include "runtime/render/QualitySettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>

#include "runtime/core/Log.h"
#include "runtime/core/GlobalReset.h"

namespace bw {

namespace {

// Measured on the showcase street at 1280x720 with Mesa's CPU renderer (instructions
// per frame over all threads, HIGH = 100%): without the shadow map 80% (its pass and
// the lookup on every lit pixel), a shadow map of half the side 95%, detail patterns
// as flat colour 94%, fog left out on objects nearer than it shows 99% (the showcase's
// fog shows from 10 m; the city's linear fog starts at 200 m, where most of it is
// nearer). Fog by depth instead of distance, and highlights per vertex, saved under 1%:
// both stay as they are at every level.
constexpr QualityLevel kLevels[3] = {
    // shadows, shadowDivisor, detailPatterns, fogEverywhere, lateRenderTextures
    {false, 1, false, false, true},  // LOW: about 74%
    {true, 2, false, false, true},   // MEDIUM: about 89%
    {true, 1, true, true, false},    // HIGH: everything
};

std::atomic<int> g_level{QualitySettings::kHigh};
BW_RESET_GLOBAL("QualitySettings", Values, [] { g_level = QualitySettings::kHigh; });

int Clamp(int level) { return std::clamp(level, int{QualitySettings::kLow}, int{QualitySettings::kHigh}); }

}  // namespace

void QualitySettings::SetQualityLevel(int level) {
  if (level != Clamp(level))
    ReportError(fmt::format("render: graphics quality {} is not 0 (low), 1 (medium) or 2 (high); using {}", level,
                            Clamp(level)));
  g_level = Clamp(level);
}

int QualitySettings::GetQualityLevel() { return g_level; }

const QualityLevel& QualitySettings::Of(int level) { return kLevels[Clamp(level)]; }

}  // namespace bw
