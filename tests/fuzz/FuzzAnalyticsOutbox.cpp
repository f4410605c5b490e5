// The analytics outbox as read back at start: one event a line, each checked, and the
// kept ones printed again as the upload prints them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/firebase/OutboxLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    nlohmann::json e;
    if (sdk::firebase::ReadOutboxLine(text.substr(at, end - at), 0, &e) == sdk::firebase::OutboxLineKind::Event)
      (void)e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    at = end + 1;
  }
  return 0;
}
