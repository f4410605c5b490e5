// A scene or prefab file: parsed as the game parses content, built into objects through
// every component's field declarations (without waking them), checked by each
// component as --validate-content does, then destroyed.
// Prefab instances read their prefabs from the real content folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/Content.h"
#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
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
  std::vector<std::string> problems;
  for (bw::GameObject* r : roots)
    for (bw::Component* c : r->GetComponentsInChildren<bw::Component>(true)) c->Validate(problems);
  for (auto* r : roots) bw::Engine::Get().DestroyNow(r);
  bw::SceneManager::EndBuild();
  return 0;
}
