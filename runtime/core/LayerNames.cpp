// The runtime's layer names, the callers' and the content's.
#include "runtime/core/LayerNames.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <utility>
#include <vector>

#include "runtime/core/Content.h"
#include "runtime/core/JsonInput.h"
#include "runtime/core/Log.h"
#include "runtime/core/OutsideFile.h"

namespace bw {
namespace {
using Names = std::vector<std::pair<std::string, int>>;

const Names& EngineLayers() {
  static const Names names = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
  return names;
}

Names& DefinedLayers() {
  static Names names;
  return names;
}

// The layers of one content root, read once per root.
struct ContentLayers {
  std::string root;
  bool read = false;
  Names names;
};
ContentLayers& Loaded() {
  static ContentLayers c;
  return c;
}

const Names& CurrentContentLayers() {
  ContentLayers& c = Loaded();
  if (!c.read || c.root != Content::root()) {
    std::string error;
    if (!ReadContentLayers(&error)) Debug::LogError(error);
  }
  return c.names;
}

template <class F>
bool AnyLayer(F f) {
  for (const Names* names : {&EngineLayers(), static_cast<const Names*>(&DefinedLayers()), &CurrentContentLayers()})
    for (const auto& [n, i] : *names)
      if (f(n, i)) return true;
  return false;
}
}  // namespace

int NameToLayer(const std::string& name) {
  int found = -1;
  AnyLayer([&](const std::string& n, int i) { return n == name && (found = i, true); });
  return found;
}

std::string LayerToName(int layer) {
  std::string found = std::to_string(layer);
  AnyLayer([&](const std::string& n, int i) { return i == layer && (found = n, true); });
  return found;
}

bool DefineLayer(const std::string& name, int layer) {
  if (layer < 0 || layer > 31 || name.empty()) return false;
  // The content's names are not consulted: a caller may name its layers before any
  // content root is set (and a content file that clashes is refused when read).
  for (const Names* names : {&EngineLayers(), static_cast<const Names*>(&DefinedLayers())})
    for (const auto& [n, i] : *names)
      if (n == name || i == layer) return n == name && i == layer;
  DefinedLayers().emplace_back(name, layer);
  return true;
}

bool ReadContentLayers(std::string* error) {
  ContentLayers& c = Loaded();
  c = ContentLayers{Content::root(), true, {}};
  const std::string path = Content::PathOf("layers.json");
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  nlohmann::json doc;
  // Outside input like every content file: comments allowed, nothing else forgiven.
  if (!ReadJsonFile(path, &doc, error, JsonSyntax{.comments = true})) return false;
  if (!doc.is_object()) {
    *error = path + ": must be an object of layer names and numbers";
    return false;
  }
  for (const auto& [name, value] : doc.items()) {
    int layer = -1;
    if (!JsonRead(value, &layer) || layer < 0 || layer > 31) {
      *error = path + ": layer \"" + name + "\" must be a number from 0 to 31";
      return false;
    }
    bool known = false;  // the same name for the same number, named by a caller already
    for (const Names* names : {&EngineLayers(), static_cast<const Names*>(&DefinedLayers()), static_cast<const Names*>(&c.names)})
      for (const auto& [n, i] : *names)
        if (n == name && i == layer && names == &DefinedLayers()) {
          known = true;
        } else if (n == name || i == layer) {
          *error = path + ": layer \"" + name + "\" = " + std::to_string(layer) + " clashes with \"" + n + "\" = " +
                   std::to_string(i);
          c.names.clear();
          return false;
        }
    if (!known) c.names.emplace_back(name, layer);
  }
  return true;
}

}  // namespace bw
