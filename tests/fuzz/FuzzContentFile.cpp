// A scene or prefab file: parsed as the game parses content, then built into objects
// through every component's field declarations (without waking them), then destroyed.
// Prefab instances read their prefabs from the real content folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/JsonInput.h"
#include "runtime/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool rooted = [] {
    bw::Content::SetRoot(BUSWAY_SOURCE_DIR "/content");
    return true;
  }();
  (void)rooted;
  nlohmann::json doc;
  std::string error;
  if (!bw::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), &doc, &error,
                     bw::JsonSyntax{.comments = true}))
    return 0;
  bw::SceneManager::BeginBuild();
  auto roots = bw::Content::LoadDocument(doc, "fuzz.json", nullptr, &error);
  bw::SceneManager::EndBuild();
  for (auto* r : roots) bw::Engine::Get().DestroyNow(r);
  return 0;
}
