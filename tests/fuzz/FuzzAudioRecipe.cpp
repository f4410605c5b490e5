// An audio recipe file ({"clips": {name: recipe}}): parsed and every clip's recipe
// checked, as the clip library loads them. Rendering is left out: a valid recipe may
// ask for minutes of sound, which is content's right, not a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/audio/Synth.h"
#include "runtime/core/JsonInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json doc;
  std::string error;
  if (!bw::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), &doc, &error,
                     bw::JsonSyntax{.comments = true}))
    return 0;
  if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object()) return 0;
  for (auto it = doc["clips"].begin(); it != doc["clips"].end(); ++it) {
    bw::synth::Recipe r;
    bw::synth::ParseRecipe(it.value(), it.key(), &r, &error);
  }
  return 0;
}
