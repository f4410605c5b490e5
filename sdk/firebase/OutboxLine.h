// One line of the analytics outbox (analytics_outbox.jsonl in the data directory), as
// read back at start-up. The file is outside input: anything may be in it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

namespace sdk::firebase {

enum class OutboxLineKind { Event, Unreadable, Stale };

// An event object with a text "name" and, when it has one, a whole "timestamp_micros";
// Stale when that is older than `oldestMicros`. Never throws.
OutboxLineKind ReadOutboxLine(std::string_view line, int64_t oldestMicros, nlohmann::json* event);

}  // namespace sdk::firebase
