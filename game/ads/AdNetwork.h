// The ad networks the orchestrator can choose between, in the order of adPriority.
#pragma once

#include <cstdint>

enum class AdNetwork : int32_t { AdMob = 0, Max = 1 };
