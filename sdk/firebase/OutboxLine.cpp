// Reading one outbox line through the game's outside-JSON reader.
#include "sdk/firebase/OutboxLine.h"

#include "runtime/core/JsonInput.h"

namespace sdk::firebase {

OutboxLineKind ReadOutboxLine(std::string_view line, int64_t oldestMicros, nlohmann::json* event) {
  nlohmann::json e;
  std::string why;
  if (!bw::ParseJson(line, &e, &why) || !e.is_object()) return OutboxLineKind::Unreadable;
  std::string name;
  int64_t micros = 0;
  // The name is tested for presence because it is required. Without a timestamp micros stays 0,
  // which makes the line Stale for any oldestMicros above 0.
  if (!e.contains("name") || !bw::JsonReadKey(e, "name", &name) || !bw::JsonReadKey(e, "timestamp_micros", &micros))
    return OutboxLineKind::Unreadable;
  // A line exactly as old as the limit is kept. The event is written only past this point, so
  // other outcomes leave the caller's object untouched.
  if (micros < oldestMicros) return OutboxLineKind::Stale;
  *event = std::move(e);
  return OutboxLineKind::Event;
}

}  // namespace sdk::firebase
