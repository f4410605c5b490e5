// Object descriptions and target look-ups shared by the request groups.
#include "app/protocol/Describe.h"

#include <vector>

#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Time.h"

using namespace bw;

namespace app {
namespace {
// Turns engine state into the JSON that handlers answer with, and finds the object or component a
// request names. DescribeObject writes the common keys first, then lifts a few component fields to
// the top level, and last runs the callbacks stored by AddObjectDescriber, which can therefore
// read or overwrite what is already there. The callback list is a function-local static, so
// another file's static initialiser may register before main() whatever the initialisation order.
std::vector<std::function<void(GameObject*, json&)>>& Describers() {
  static std::vector<std::function<void(GameObject*, json&)>> d;
  return d;
}

// Declared fields that the protocol reports under a common name, first one found wins.
struct Pick {
  const char* field;
  const char* as;
};
// Both "value" and "isOn" are reported as "value", so on a component that declares both, the
// earlier entry wins.
constexpr Pick kPicks[] = {{"text", "text"},   {"interactable", "interactable"}, {"fillAmount", "fill"},
                           {"color", "color"}, {"value", "value"},               {"isOn", "value"}};
}  // namespace

json StateJson() {
  Scene* s = SceneManager::GetActiveScene();
  return json{{"scene", {{"index", s ? s->buildIndex : -1}, {"name", s ? s->name : ""}}},
              {"frame", Time::frameCount()},
              {"time", Time::time()},
              {"realtime", Time::realtimeSinceStartup()},
              {"timeScale", Time::timeScale()}};
}

json DescribeObject(GameObject* go) {
  json j;
  j["exists"] = true;
  j["name"] = go->name;
  j["path"] = go->path();
  j["active"] = go->activeSelf();
  j["activeInHierarchy"] = go->activeInHierarchy();
  j["tag"] = go->tag;
  j["layer"] = LayerToName(go->layer);
  Vector3 p = go->transform()->position();
  j["position"] = {p.x, p.y, p.z};
  json comps = json::array();
  for (auto& c : go->components()) {
    // A component waiting for destruction can still be in the list; it is left out of the names
    // and must not supply fields either.
    if (c->destroyPending()) continue;
    comps.push_back(c->TypeName());
    // The transform is listed by type only; its position is already in the answer.
    if (c.get() == go->transform()) continue;
    json fields = FieldsToJson(c.get());
    // The check on j spans components too: if two declare "color", the one earlier in the
    // component list supplies it.
    for (const Pick& pick : kPicks)
      if (!j.contains(pick.as) && fields.contains(pick.field)) j[pick.as] = fields[pick.field];
  }
  j["components"] = comps;
  json kids = json::array();
  for (Transform* t : go->transform()->children()) kids.push_back(t->gameObject()->name);
  j["children"] = kids;
  for (auto& d : Describers()) d(go, j);
  return j;
}

void AddObjectDescriber(std::function<void(GameObject*, json&)> fn) { Describers().push_back(std::move(fn)); }

GameObject* ObjectAt(const Request& r, const char* key) {
  std::string path = r.Text(key);
  // Without a default, Text refuses a request that lacks the key, so this look-up only runs on a
  // path the caller gave.
  GameObject* go = GameObject::Find(path);
  if (!go) Refuse(r.cmd() + ": no object at '" + path + "'");
  return go;
}

void SplitTarget(const Request& r, std::string* cls, std::string* member) {
  std::string t = r.Text("target");
  size_t dot = t.find('.');
  // "Foo", ".bar" and "Foo." are refused, while "A.b.c" gives class "A" and member "b.c". Bad
  // throws, so the outputs are written only when both parts are non-empty.
  if (dot == std::string::npos || dot == 0 || dot + 1 == t.size())
    r.Bad("target", "must be \"Class.member\", got '" + t + "'");
  *cls = t.substr(0, dot);
  *member = t.substr(dot + 1);
}

Component* TargetComponent(const Request& r, const std::string& cls) {
  std::string path = r.Text("path", "");
  Component* c = FindComponentByType(cls, path);
  if (!c) {
    if (!path.empty()) {
      // This second look-up only picks the message: a wrong path and a missing component are
      // reported differently.
      if (!GameObject::Find(path)) Refuse(r.cmd() + ": no object at '" + path + "'");
      Refuse(r.cmd() + ": '" + path + "' has no " + cls);
    }
    Refuse(r.cmd() + ": no " + cls + " in the loaded scenes");
  }
  return c;
}

}  // namespace app
