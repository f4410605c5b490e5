// The --ads settings file: parsed with comments, checked, and every ad unit's
// overrides applied, as the simulator asks for them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/core/JsonInput.h"
#include "sdk/ads/AdSimSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sdk::ads;
  nlohmann::json doc;
  std::string error;
  if (!bw::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), &doc, &error,
                     bw::JsonSyntax{.comments = true}))
    return 0;
  AdSimSettings s;
  if (!AdSimSettings::FromJson(doc, &s, &error)) return 0;
  for (int n = 0; n < 2; ++n)
    for (auto& [unit, overrides] : s.networks[n].units)
      for (int f = 0; f < kFormatCount; ++f) (void)s.For(Network(n), Format(f), unit);
  return 0;
}
