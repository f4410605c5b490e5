// Loading scene and prefab files through the components' field declarations.
#include "runtime/core/Content.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Event.h"
#include "runtime/core/Fields.h"
#include "runtime/core/JsonInput.h"
#include "runtime/core/Log.h"
#include "runtime/core/Operations.h"
#include "runtime/core/OutsideFile.h"
#include "runtime/core/Scene.h"

namespace bw {
using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// Turns JSON scene and prefab documents into live object trees, and copies live trees through the
// same field declarations. Builder first creates the objects and components and notes which JSON
// node belongs to which component; Reader then fills in the fields once the whole document stands,
// so a reference may name an object declared later. Writer is Reader's mirror, and Instantiate
// joins the two: a component's fields go out to JSON and into its twin. Errors travel as one
// string: empty means go on, and the first message stays. Paths are joined to g_root whenever a
// file is read.
std::string g_root = "content";

// Content files may carry comments; everything else about them is outside input.
bool ReadContentFile(const std::string& path, json* out, std::string* error) {
  return ReadJsonFile(path, out, error, JsonSyntax{.comments = true});
}

// How a reference value in the data is turned into an object.
struct RefResolver {
  // For copies: old object -> new object.
  const std::unordered_map<Object*, Object*>* remap = nullptr;
  // Walks paths that start with "." or ".." from the owner, one segment at a time, and hands every
  // other path to GameObject::Find. From Root/Button, "../Panel/Icon" goes up to Root, then down
  // to Panel, then Icon. The result is null when a segment is missing or ".." climbs past a root.
  GameObject* Resolve(const std::string& path, GameObject* owner) const {
    if (path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == "." || path == "..") {
      Transform* t = owner->transform();
      std::string_view rest = path;
      while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        // The last segment has no slash, so rest becomes empty and the loop ends after this part.
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part == ".") continue;
        if (part == "..") {
          t = t->parent();
          if (!t) return nullptr;
          continue;
        }
        t = t->Find(part);
        if (!t) return nullptr;
      }
      return t->gameObject();
    }
    return GameObject::Find(path);
  }
};

// Reads one JSON node into whatever fields a component declares. A named field is looked up in
// obj_; a field with an empty name is self_ itself, which is how list elements are read. A field
// missing from the data leaves its variable untouched, so defaults survive, and so do a prefab's
// values under an override.
class Reader : public FieldVisitor {
 public:
  // The JSON, the resolver and the error string are held by pointer or reference and must outlive
  // the Reader. Nested Readers get the same error string, so a failure deep in a list stops the
  // outer levels too.
  Reader(const json* obj, const json* self, std::string where, GameObject* owner, const RefResolver& res,
         std::string* error)
      : obj_(obj), self_(self), where_(std::move(where)), owner_(owner), res_(res), error_(error) {}

  bool ok() const { return error_->empty(); }

  // Keys of the object node that no field consumed.
  void CheckUnknown(const std::set<std::string>& reserved) {
    // After an error Get no longer records names in used_, so unread keys would be reported as
    // unknown by mistake; hence the ok() test.
    if (!obj_ || !ok()) return;
    for (auto it = obj_->begin(); it != obj_->end(); ++it)
      if (!used_.count(it.key()) && !reserved.count(it.key())) {
        Fail(it.key(), "unknown field");
        return;
      }
  }

  void Field(const char* n, bool& v) override { Scalar(n, v); }
  void Field(const char* n, int& v) override { Scalar(n, v); }
  void Field(const char* n, float& v) override { Scalar(n, v); }
  void Field(const char* n, double& v) override { Scalar(n, v); }
  void Field(const char* n, std::string& v) override { Scalar(n, v); }
  void Field(const char* n, Vector2& v) override {
    if (auto* j = Get(n)) {
      float f[2];
      if (Numbers(*j, f, 2, 2)) v = {f[0], f[1]};
      else Fail(n, "expected [x, y]");
    }
  }
  void Field(const char* n, Vector3& v) override {
    if (auto* j = Get(n)) {
      float f[3];
      if (Numbers(*j, f, 3, 3)) v = {f[0], f[1], f[2]};
      else Fail(n, "expected [x, y, z]");
    }
  }
  // Three numbers are Euler degrees, as files hold them; four are x, y, z, w, the form Writer
  // gives copies. The lengths differ, so the two cannot be confused.
  void Field(const char* n, Quaternion& v) override {
    if (auto* j = Get(n)) {
      float f[4];
      if (Numbers(*j, f, 3, 3)) v = Quaternion::Euler(f[0], f[1], f[2]);
      else if (Numbers(*j, f, 4, 4)) v = Quaternion{f[0], f[1], f[2], f[3]}.Normalized();
      else Fail(n, "expected Euler degrees [x, y, z]");
    }
  }
  void Field(const char* n, Color& v) override {
    if (auto* j = Get(n)) {
      // Alpha starts at 1 and Numbers overwrites just the elements present, so [1, 0, 0] becomes
      // opaque red {1, 0, 0, 1}.
      float f[4] = {1, 1, 1, 1};
      if (j->is_string() && j->get<std::string>().size() > 0 && j->get<std::string>()[0] == '#')
        v = Color::FromHex(j->get<std::string>().c_str());
      else if (Numbers(*j, f, 3, 4))
        v = {f[0], f[1], f[2], f[3]};
      else
        Fail(n, "expected [r, g, b, a] or \"#rrggbb\"");
    }
  }
  // Accepts null (clears the reference), a path text, and, while copying, the slot and generation
  // pair that Writer puts out. Without a remap that pair is refused like any other object, so it
  // has no meaning in a data file.
  void Reference(const char* n, RefBase& r, const RefType& type) override {
    const json* j = Get(n);
    if (!j) return;
    if (j->is_null()) {
      r.Set(nullptr);
      return;
    }
    uint32_t slot = 0, gen = 0;
    if (j->is_object() && res_.remap && JsonRead(j->value("$slot", json()), &slot) &&
        JsonRead(j->value("$gen", json()), &gen)) {  // a copy's internal reference
      Object* old = Object::Lookup(slot, gen);
      // A target inside the copied tree is swapped for its twin; one outside is not in the map and
      // stays shared with the original.
      auto it = res_.remap->find(old);
      r.Set(it != res_.remap->end() ? it->second : old);
      return;
    }
    if (!j->is_string()) return Fail(n, "expected an object path or null");
    GameObject* go = res_.Resolve(j->get<std::string>(), owner_);
    // ValidateAll searches error texts for "no object at" to tell a dangling reference, which it
    // retries, from a real failure. Keep the wording here and there the same.
    if (!go) return Fail(n, "no object at '" + j->get<std::string>() + "'");
    // The path names an object; the declared reference type then picks what it needs from it, such
    // as one of its components.
    Object* target = type.pick(go);
    if (!target) return Fail(n, "'" + j->get<std::string>() + "' has no " + type.name);
    r.Set(target);
  }
  void List(const char* n, const ListAccess& list) override {
    const json* j = Get(n);
    if (!j) return;
    if (!j->is_array()) return Fail(n, "expected a list");
    // The list takes the length of the data before its elements are read, so a prefab override
    // replaces the length and does not append: one entry in the file leaves a list of one.
    list.resize(j->size());
    for (size_t i = 0; i < j->size() && ok(); ++i) {
      // An element has no key of its own, so its Reader gets no object node, only the value. The
      // index goes into the location text, as in "Menu.items[2]".
      Reader el(nullptr, &(*j)[i], where_ + "." + Name(n) + "[" + std::to_string(i) + "]", owner_, res_, error_);
      list.element(el, i);
    }
  }
  void Struct(const char* n, const std::function<void(FieldVisitor&)>& fields) override {
    const json* j = Get(n);
    if (!j) return;
    if (!j->is_object()) return Fail(n, "expected an object");
    // A struct has its own Reader and so its own set of used keys, which lets an unknown key be
    // caught at any depth. With an empty name the location is left alone, because the list index
    // already tells which element it is.
    Reader sub(j, nullptr, where_ + (*n ? "." + std::string(n) : ""), owner_, res_, error_);
    fields(sub);
    // Nothing is reserved inside a struct: a key such as "type" is an error here unless a field
    // reads it.
    sub.CheckUnknown({});
  }
  // Replaces all bindings with those in the data and checks each against the registry, so a
  // misspelled component or method fails at load and not when the event fires.
  void Event(const char* n, UIEventBase& ev) override {
    const json* j = Get(n);
    if (!j) return;
    if (!j->is_array()) return Fail(n, "expected a list of bindings");
    ev.bindings.clear();
    for (const json& b : *j) {
      if (!b.is_object() || !b.contains("target") || !b.contains("method") || !b["target"].is_string() ||
          !b["method"].is_string())
        return Fail(n, "a binding needs \"target\" and \"method\" texts");
      EventBinding eb;
      eb.target = b["target"].get<std::string>();
      eb.method = b["method"].get<std::string>();
      if (std::string why; !JsonReadKey(b, "path", &eb.path, &why)) return Fail(n, why);
      if (b.contains("arg")) {
        eb.arg = b["arg"];
        // Set apart from the value, so that "arg": null counts as an argument and a missing "arg"
        // does not.
        eb.hasArg = true;
      }
      auto factory = ComponentRegistry::Find(eb.target);
      if (!factory) return Fail(n, "binding to unknown component " + eb.target);
      // A throwaway component, made just to ask for its operations. It is never attached to an
      // object, so a component's constructor must work without one.
      auto probe = factory();
      if (!HasOperation(probe.get(), eb.method)) return Fail(n, eb.target + " has no operation " + eb.method);
      ev.bindings.push_back(std::move(eb));
    }
  }

 private:
  static std::string Name(const char* n) { return *n ? n : "value"; }
  // Finds the value for a field, or null when there is none to read, which callers take as "leave
  // the variable as it is". Looking a name up also marks it as known for CheckUnknown.
  const json* Get(const char* n) {
    if (!ok()) return nullptr;
    if (!*n) return self_;
    if (!obj_) return nullptr;
    used_.insert(n);
    auto it = obj_->find(n);
    return it == obj_->end() ? nullptr : &*it;
  }
  // A copy (Instantiate) carries the original's values as they are, even a NaN a
  // running component came to hold; data files are held to JsonRead's ranges.
  template <class T>
  bool Read(const json& j, T* out, std::string* why = nullptr) const {
    // The copy's JSON stays in memory and is never turned into text. That matters for NaN, which
    // nlohmann::json keeps as a number in memory but dumps as null.
    if constexpr (std::is_floating_point_v<T>)
      if (res_.remap && j.is_number_float()) {
        *out = static_cast<T>(j.get<double>());
        return true;
      }
    return JsonRead(j, out, why);
  }
  template <class T>
  void Scalar(const char* n, T& v) {
    std::string why;
    if (auto* j = Get(n); j && !Read(*j, &v, &why)) Fail(n, why);
  }
  // On failure out may be partly filled, so callers assign to the real field only after a true
  // result. Elements past the end of the array keep what the caller put there.
  bool Numbers(const json& j, float* out, size_t minN, size_t maxN) const {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
    for (size_t i = 0; i < j.size(); ++i)
      if (!Read(j[i], &out[i])) return false;
    return true;
  }
  // Keeps the first message, since later ones are often its consequences. A full one reads
  // "menu.json: Canvas/Play: Button: field 'size': expected [x, y]".
  void Fail(const std::string& field, const std::string& msg) {
    if (error_->empty()) *error_ = where_ + (field.empty() ? "" : ": field '" + field + "'") + ": " + msg;
  }

  // The node whose keys are the fields; null in a list element's Reader.
  const json* obj_;
  // The value that an unnamed field reads; null in Readers made for a component or struct.
  const json* self_;
  std::string where_;
  GameObject* owner_;
  const RefResolver& res_;
  std::string* error_;
  std::set<std::string> used_;
};

// Writes declared fields to JSON in one of two forms. With internalRefs the result is for an
// immediate copy: references as slot and generation, rotations as raw quaternions. Without it the
// result looks like a content file: object paths and Euler degrees. A change to either form must
// be matched in Reader.
class Writer : public FieldVisitor {
 public:
  explicit Writer(json* out, bool internalRefs) : out_(out), internalRefs_(internalRefs) {}
  void Field(const char* n, bool& v) override { Put(n, v); }
  void Field(const char* n, int& v) override { Put(n, v); }
  void Field(const char* n, float& v) override { Put(n, v); }
  void Field(const char* n, double& v) override { Put(n, v); }
  void Field(const char* n, std::string& v) override { Put(n, v); }
  void Field(const char* n, Vector2& v) override { Put(n, json::array({v.x, v.y})); }
  void Field(const char* n, Vector3& v) override { Put(n, json::array({v.x, v.y, v.z})); }
  void Field(const char* n, Quaternion& v) override {
    if (internalRefs_) Put(n, json::array({v.x, v.y, v.z, v.w}));  // exact for copies
    else {
      Vector3 e = v.eulerAngles();
      Put(n, json::array({e.x, e.y, e.z}));
    }
  }
  void Field(const char* n, Color& v) override { Put(n, json::array({v.r, v.g, v.b, v.a})); }
  void Reference(const char* n, RefBase& r, const RefType&) override {
    Object* o = r.raw();
    if (!o) return Put(n, nullptr);
    if (internalRefs_) return Put(n, json{{"$slot", o->slot()}, {"$gen", o->generation()}});
    GameObject* go = dynamic_cast<GameObject*>(o);
    // Anything that is not a GameObject is taken to be a Component, with no check, so references
    // must target one of these two kinds.
    if (!go) go = static_cast<Component*>(o)->gameObject();
    // Only the object's path is written, even for a reference to a component; on reading, the
    // field's declared type picks the component again.
    Put(n, go->path());
  }
  void List(const char* n, const ListAccess& list) override {
    json arr = json::array();
    for (size_t i = 0; i < list.size(); ++i) {
      json el;
      Writer w(&el, internalRefs_);
      // Makes Put store into the element itself whatever the field name, so an element is expected
      // to write one value. A struct element does so too: its fields gather in an object of their
      // own, which is then stored whole.
      w.self_ = true;
      list.element(w, i);
      arr.push_back(std::move(el));
    }
    Put(n, std::move(arr));
  }
  void Struct(const char* n, const std::function<void(FieldVisitor&)>& fields) override {
    // Starting from an object makes a struct without fields come out as {} and not as null, which
    // Reader::Struct would refuse.
    json o = json::object();
    Writer w(&o, internalRefs_);
    fields(w);
    Put(n, std::move(o));
  }
  void Event(const char* n, UIEventBase& ev) override {
    json arr = json::array();
    for (auto& b : ev.bindings) {
      json j{{"target", b.target}, {"method", b.method}};
      // The optional keys are left out when unset, so that reading the result back restores hasArg
      // as it was.
      if (!b.path.empty()) j["path"] = b.path;
      if (b.hasArg) j["arg"] = b.arg;
      arr.push_back(j);
    }
    Put(n, std::move(arr));
  }

 private:
  void Put(const char* n, json v) {
    if (self_ || !*n) *out_ = std::move(v);
    else (*out_)[n] = std::move(v);
  }
  json* out_;
  bool internalRefs_;
  bool self_ = false;
};

// Keys of a component node that Builder reads itself. They are exempt from the unknown-field
// check, so a component field with one of these names would clash.
const std::set<std::string> kComponentReserved = {"type", "enabled", "add"};
// Any other key on an object node is an error. A new object-level key has to be listed here as
// well as handled in Object or Header.
const std::set<std::string> kObjectKeys = {"name",   "active",   "tag",        "layer",    "position",
                                           "rotation", "scale",  "components", "children", "persistent",
                                           "prefab", "static"};

struct Built {
  GameObject* go;
  const json* node;      // the object's own node
  const json* override;  // for prefab instances: the referring node (transform, name, fields)
  std::string where;
};

// Builds one document in steps: Object for each root, then ApplyFields, then Finish on success or
// DestroyAll on failure. The recorded nodes point into the caller's document, which must therefore
// live until ApplyFields is done.
class Builder {
 public:
  Builder(std::string source, std::string* error) : source_(std::move(source)), error_(error) {}

  // Creates an object with its components and children, depth first, and returns null on failure.
  // What was made up to then stays listed in made_ for DestroyAll to take down.
  GameObject* Object(const json& node, Transform* parent, const std::string& parentPath, int depth) {
    if (!error_->empty()) return nullptr;
    // A prefab that contains itself would recurse without end; with roots at depth 0 it is stopped
    // at depth 65.
    if (depth > 64) return Fail(parentPath, "objects nested too deeply (prefab cycle?)");
    if (!node.is_object()) return Fail(parentPath, "an object entry must be a JSON object");
    // body is the definition and node the entry that refers to it. They are the same without a
    // prefab, so "body != &node" below means "this is a prefab instance".
    const json* body = &node;
    json prefabDoc;
    if (node.contains("prefab")) {
      if (!node["prefab"].is_string()) return Fail(parentPath, "\"prefab\" must be a file name");
      std::string err;
      if (!ReadContentFile(Content::PathOf(node["prefab"].get<std::string>()), &prefabDoc, &err)) return Fail(parentPath, err);
      if (!prefabDoc.contains("objects") || !prefabDoc["objects"].is_array() || prefabDoc["objects"].size() != 1)
        return Fail(parentPath, node["prefab"].get<std::string>() + ": a prefab holds exactly one object");
      // fields_ and overrides_ keep pointers into this JSON after the function returns, so it
      // cannot stay in a local. Each document has its own allocation, because children may add
      // more prefabs and a growing vector would move its elements.
      prefabs_.push_back(std::make_unique<json>(std::move(prefabDoc["objects"][0])));
      body = prefabs_.back().get();
    }
    for (const json* n : {&node, body})
      for (auto it = n->begin(); it != n->end(); ++it)
        if (!kObjectKeys.count(it.key())) return Fail(parentPath, "unknown object key '" + it.key() + "'");
    std::string name = "GameObject";
    bool persistent = false, persistentHere = false;
    std::string why;
    // The instance is read after the prefab into the same variable, so a name given on the
    // instance wins.
    if (!JsonReadKey(*body, "name", &name, &why) || !JsonReadKey(node, "name", &name, &why) ||
        !JsonReadKey(*body, "persistent", &persistent, &why) || !JsonReadKey(node, "persistent", &persistentHere, &why))
      return Fail(parentPath, why);
    std::string where = parentPath.empty() ? name : parentPath + "/" + name;
    GameObject* go = GameObject::Create(name, parent);
    // Recorded before anything else can fail, so an error in the lines below still leaves the
    // object known to DestroyAll.
    made_.push_back(go);
    // The prefab's header goes first and the instance's over it, so the instance's position, tag
    // and layer win.
    if (!Header(*body, go, where) || (body != &node && !Header(node, go, where))) return nullptr;
    // Either side can ask for persistence and neither can revoke it: a prefab with true and an
    // instance with false is still persistent.
    if (persistent || persistentHere) persistent_.push_back(go);

    // The prefab's components must exist before the instance's list is read, since entries there
    // look them up to override them.
    for (const json* src : {body, body != &node ? &node : nullptr}) {
      if (!src || !src->contains("components")) continue;
      const json& comps = (*src)["components"];
      if (!comps.is_array()) return Fail(where, "\"components\" must be a list");
      for (const json& c : comps) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          return Fail(where, "a component needs a \"type\"");
        std::string type = c["type"].get<std::string>();
        Component* comp = nullptr;
        bool add = c.contains("add");
        // Accepts just a literal true, and just in an instance's own list. Even "add": false is
        // refused, as is "add" in a prefab file or on a plain object.
        if (add && (!c["add"].is_boolean() || !c["add"].get<bool>() || src != &node || body == &node))
          return Fail(where, type + ": \"add\": true is for a component that a prefab instance adds");
        // An object has its Transform from the start, so an entry sets fields on the existing one
        // and creates nothing.
        if (type == "Transform") {
          comp = go->transform();
        } else if (src == &node && body != &node && !add) {
          comp = go->GetComponentByTypeName(type);  // override of a prefab component's fields
          if (!comp) return Fail(where, "the prefab has no " + type + " to override");
          overrides_.push_back({comp, &c, where});
          continue;
        } else {
          auto factory = ComponentRegistry::Find(type);
          if (!factory) return Fail(where, "unknown component '" + type + "'");
          comp = go->Attach(factory());
        }
        if (c.contains("enabled")) {
          if (!c["enabled"].is_boolean()) return Fail(where, type + ": \"enabled\" must be true or false");
          comp->SetEnabled(c["enabled"].get<bool>());
        }
        // Values wait until every object of the document exists; reading them now would make
        // references to later objects fail.
        fields_.push_back({comp, &c, where});
      }
    }
    if (body->contains("children")) {
      const json& kids = (*body)["children"];
      if (!kids.is_array()) return Fail(where, "\"children\" must be a list");
      for (const json& k : kids)
        if (!Object(k, go->transform(), where, depth + 1)) return nullptr;
    }
    // Children listed on the instance are created after the prefab's own, and add to them without
    // replacing any.
    if (body != &node && node.contains("children")) {
      const json& kids = node["children"];
      if (!kids.is_array()) return Fail(where, "\"children\" must be a list");
      for (const json& k : kids)
        if (!Object(k, go->transform(), where, depth + 1)) return nullptr;
    }
    return go;
  }

  // Must run after all roots are built. Overrides go second, so they win: if the prefab sets size
  // [1, 1] and the instance [2, 1], the result is [2, 1], while fields the override does not name
  // keep the prefab's values.
  bool ApplyFields(const RefResolver& res) {
    for (auto* list : {&fields_, &overrides_})
      for (auto& f : *list) {
        Reader r(f.node, nullptr, source_ + ": " + f.where + ": " + f.comp->TypeName(), f.comp->gameObject(), res,
                 error_);
        f.comp->Fields(r);
        r.CheckUnknown(kComponentReserved);
        if (!error_->empty()) return false;
      }
    return true;
  }

  // Persistence is applied to parentless objects; the flag has no effect on an object that hangs
  // under another.
  void Finish() {
    for (GameObject* go : persistent_)
      if (!go->transform()->parent()) Object::DontDestroyOnLoad(go);
  }

  // Destroys parentless objects directly. Objects are listed parents first, so walking backwards
  // passes a root's descendants before the root, and none is looked at after its root is gone.
  void DestroyAll() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      RefBase r(*it);
      if (auto* go = static_cast<GameObject*>(r.raw()); go && !go->transform()->parent()) Engine::Get().DestroyNow(go);
    }
  }

 private:
  // A component and the node its fields will be read from. The node belongs to the caller's
  // document or to prefabs_.
  struct FieldsOf {
    Component* comp;
    const json* node;
    std::string where;
  };
  // Applies the object-level keys the node has and leaves the rest alone, which is why it can run
  // twice for a prefab instance: one that gives only "position" keeps the prefab's rotation and
  // scale.
  bool Header(const json& n, GameObject* go, const std::string& where) {
    if (n.contains("active")) {
      if (!n["active"].is_boolean()) return Failed(where, "\"active\" must be true or false");
      go->SetActive(n["active"].get<bool>());
    }
    if (n.contains("static")) {
      if (!n["static"].is_boolean()) return Failed(where, "\"static\" must be true or false");
      go->isStatic = n["static"].get<bool>();
    }
    if (n.contains("tag")) {
      if (!n["tag"].is_string()) return Failed(where, "\"tag\" must be a text");
      go->tag = n["tag"].get<std::string>();
    }
    if (n.contains("layer")) {
      const json& l = n["layer"];
      // A layer is a number or a name. Starting at -1 sends a value that is neither to the range
      // check, which allows 0 to 31.
      int layer = -1;
      if (!JsonRead(l, &layer) && l.is_string()) layer = NameToLayer(l.get<std::string>());
      if (layer < 0 || layer > 31) return Failed(where, "unknown layer " + l.dump());
      go->layer = layer;
    }
    std::string err;
    RefResolver none;
    // The short keys are renamed to Transform's field names and read by its own declaration, so
    // parsing is shared. An error therefore names 'localPosition' where the file says "position".
    json t = json::object();
    if (n.contains("position")) t["localPosition"] = n["position"];
    if (n.contains("rotation")) t["localRotation"] = n["rotation"];
    if (n.contains("scale")) t["localScale"] = n["scale"];
    Reader r(&t, nullptr, source_ + ": " + where, go, none, &err);
    go->transform()->Fields(r);
    if (!err.empty()) {
      if (error_->empty()) *error_ = err;
      return false;
    }
    return true;
  }
  bool Failed(const std::string& where, const std::string& msg) {
    Fail(where, msg);
    return false;
  }
  // Returns null so that callers can fail in one statement. The source is put in front unless the
  // message already starts with it.
  GameObject* Fail(const std::string& where, const std::string& msg) {
    if (error_->empty())
      *error_ = msg.rfind(source_, 0) == 0 ? msg : source_ + ": " + (where.empty() ? "" : where + ": ") + msg;
    return nullptr;
  }
  friend class bw::Content;
  std::string source_;
  std::string* error_;
  std::vector<GameObject*> made_;
  std::vector<GameObject*> persistent_;
  std::vector<FieldsOf> fields_, overrides_;
  std::vector<std::unique_ptr<json>> prefabs_;
};

}  // namespace

// The root is looked up again at each PathOf call, so a change affects later loads, including
// those of scenes already registered.
void Content::SetRoot(const std::string& dir) { g_root = dir; }
const std::string& Content::root() { return g_root; }
std::string Content::PathOf(const std::string& relative) { return (fs::path(g_root) / relative).string(); }

// *error is written only on failure, so pass in an empty string and test that. An empty result
// proves nothing by itself: an empty "objects" list gives one without an error.
std::vector<GameObject*> Content::LoadDocument(const json& doc, const std::string& source, Transform* parent,
                                               std::string* error) {
  std::string err;
  std::vector<GameObject*> roots;
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    *error = source + ": expected {\"objects\": [...]}";
    return {};
  }
  Builder b(source, &err);
  for (const json& o : doc["objects"]) {
    GameObject* go = b.Object(o, parent, parent ? parent->gameObject()->path() : "", 0);
    if (!go) break;
    roots.push_back(go);
  }
  RefResolver res;
  // Runs after the last root, so the first root may refer to the second.
  if (err.empty()) b.ApplyFields(res);
  if (!err.empty()) {
    b.DestroyAll();
    *error = err;
    return {};
  }
  b.Finish();
  return roots;
}

// The local document may die on return because LoadDocument has read all fields out of it by then.
std::vector<GameObject*> Content::Load(const std::string& file, Transform* parent, std::string* error) {
  json doc;
  if (!ReadContentFile(PathOf(file), &doc, error)) return {};
  return LoadDocument(doc, file, parent, error);
}

GameObject* Content::InstantiatePrefab(const std::string& file, Transform* parent) {
  std::string err;
  std::vector<GameObject*> roots;
  {
    // Build without waking, then wake the whole tree at once, as a scene load does.
    struct Guard {
      // The destructor closes the build however the block is left, and before the tree is woken
      // below.
      Guard() { SceneManager::BeginBuild(); }
      ~Guard() { SceneManager::EndBuild(); }
    } guard;
    roots = Load(file, parent, &err);
  }
  // Covers a failed load, which returns no roots and has a message, and a file with no object or
  // several, which needs its own message and, for several, a cleanup.
  if (roots.size() != 1) {
    if (!err.empty()) ReportError(err);
    else ReportError(file + ": a prefab holds exactly one object");
    for (auto* r : roots) Engine::Get().DestroyNow(r);
    return nullptr;
  }
  // Skipped for an inactive object, which stays asleep until something activates it.
  if (roots[0]->activeInHierarchy()) Engine::Get().ActivateHierarchy(roots[0]);
  return roots[0];
}

namespace {
struct SceneEntry {
  int index = -1;
  std::string name, file;
};

// content/scenes.json: every entry an {"index", "name", "file"}, no index, name or file
// listed twice (a second "index": 0 would silently replace the first scene).
bool ReadSceneList(std::vector<SceneEntry>* out, std::string* error) {
  json list;
  if (!ReadContentFile(Content::PathOf("scenes.json"), &list, error)) return false;
  auto fail = [&](const std::string& why) {
    *error = "scenes.json: " + why;
    return false;
  };
  if (!list.is_array()) return fail("expected a list");
  std::map<int, std::string> byIndex;
  std::map<std::string, std::string> byName, byFile;
  for (size_t i = 0; i < list.size(); ++i) {
    const json& s = list[i];
    std::string where = "[" + std::to_string(i) + "]";
    if (!s.is_object() || !s.contains("index") || !s.contains("name") || !s.contains("file"))
      return fail(where + ": each entry needs index, name and file");
    for (auto it = s.begin(); it != s.end(); ++it)
      if (it.key() != "index" && it.key() != "name" && it.key() != "file")
        return fail(where + ": unknown key '" + it.key() + "'");
    SceneEntry e;
    std::string why;
    if (!JsonReadKey(s, "index", &e.index, &why) || !JsonReadKey(s, "name", &e.name, &why) ||
        !JsonReadKey(s, "file", &e.file, &why))
      return fail(where + ": " + why);
    if (e.index < 0) return fail(where + ": \"index\" must be 0 or more");
    // emplace keeps the entry already there and returns it, so the message can name the scene that
    // holds the index.
    if (auto [it, fresh] = byIndex.emplace(e.index, e.name); !fresh)
      return fail(where + ": index " + std::to_string(e.index) + " is already scene '" + it->second + "'");
    if (auto [it, fresh] = byName.emplace(e.name, where); !fresh)
      return fail(where + ": scene name '" + e.name + "' is already used by entry " + it->second);
    if (auto [it, fresh] = byFile.emplace(e.file, e.name); !fresh)
      return fail(where + ": " + e.file + " is already scene '" + it->second + "'");
    out->push_back(std::move(e));
  }
  return true;
}
}  // namespace

bool Content::RegisterScenes(std::string* error) {
  std::vector<SceneEntry> scenes;
  // The whole list is checked before the first Register call, so a bad entry registers no scene at
  // all.
  if (!ReadSceneList(&scenes, error)) return false;
  for (const SceneEntry& s : scenes) {
    std::string file = s.file;
    // The file name is captured by value because the function outlives this loop. The scene file
    // itself is read when the scene loads, so registering does not reveal errors in it.
    SceneManager::Register(s.index, s.name, [file](std::string* err) {
      std::string e;
      auto roots = Content::Load(file, nullptr, &e);
      if (!e.empty()) {
        *err = e;
        return false;
      }
      return true;
    });
  }
  return true;
}

// Loads every listed scene and every prefab inside a single build, runs the components' own
// checks, and takes it all down again. It stops at the first problem; *error must be empty on
// entry, as the scene loads are judged by it.
bool Content::ValidateAll(std::string* error) {
  if (!ReadContentLayers(error)) return false;
  std::vector<SceneEntry> entries;
  if (!ReadSceneList(&entries, error)) return false;
  std::vector<std::string> scenes, prefabs;
  for (const SceneEntry& s : entries) scenes.push_back(s.file);
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(PathOf("prefabs"), ec))
    if (e.path().extension() == ".json") prefabs.push_back(fs::relative(e.path(), g_root).string());
  // Directory order is unspecified; sorting makes the load order, and so the first error reported,
  // repeatable.
  std::sort(prefabs.begin(), prefabs.end());

  auto destroy = [](std::vector<GameObject*>& roots) {
    for (auto* r : roots) {
      RefBase ref(r);
      if (ref.raw()) Engine::Get().DestroyNow(r);
    }
    roots.clear();
  };
  // The components' own checks of what a file built (first problem wins).
  auto check = [&](const std::string& file, const std::vector<GameObject*>& roots) {
    std::vector<std::string> problems;
    for (GameObject* r : roots)
      for (Component* c : r->GetComponentsInChildren<Component>(true)) c->Validate(problems);
    if (problems.empty()) return true;
    *error = file + ": " + problems.front();
    return false;
  };
  std::vector<GameObject*> splash, kept;
  std::vector<std::pair<std::string, std::vector<GameObject*>>> keptFiles;  // by file, for the checks
  // Once the build has begun, failures set this flag and do not return, so the cleanup and
  // EndBuild at the bottom are always reached.
  bool ok = true;
  SceneManager::BeginBuild();
  // Scenes may refer to persistent objects of the splash (the first scene): it stays
  // loaded while the others are checked.
  if (!scenes.empty()) {
    splash = Load(scenes[0], nullptr, error);
    ok = error->empty() && check(scenes[0], splash);
  }
  // Prefabs may refer to objects of other prefabs that the game instantiates first
  // (shared materials): they stay loaded together, and a file whose references are
  // still dangling is tried again once the others are in, until nothing changes.
  std::vector<std::string> pending = prefabs;
  // Say a refers to b and b to c: the first pass loads c, the second b, the third a. A failed load
  // removes what it built, so a retry starts afresh.
  while (ok && !pending.empty()) {
    std::vector<std::string> again;
    std::string firstDangling;
    for (const std::string& file : pending) {
      std::string err;
      auto roots = Load(file, nullptr, &err);
      if (err.empty()) {
        kept.insert(kept.end(), roots.begin(), roots.end());
        keptFiles.emplace_back(file, roots);
      } else if (err.find("no object at") != std::string::npos) {
        if (firstDangling.empty()) firstDangling = err;
        again.push_back(file);
      } else {
        *error = err;
        ok = false;
        break;
      }
    }
    // A pass that loaded nothing would repeat forever, so the first dangling reference is reported
    // as the error. Otherwise pending shrinks on every pass.
    if (ok && again.size() == pending.size()) {
      *error = firstDangling;
      ok = false;
    }
    pending = std::move(again);
  }
  // The prefabs' own checks, once their references between each other are in.
  for (size_t i = 0; i < keptFiles.size() && ok; ++i) ok = check(keptFiles[i].first, keptFiles[i].second);
  // Prefab objects go before the other scenes are tried; left in, they could satisfy a scene's
  // reference to an object the scene does not have.
  destroy(kept);
  // Starts at 1 because the first scene is still loaded as the splash. Each of the others is
  // destroyed before the next, so they cannot lean on one another.
  for (size_t i = 1; i < scenes.size() && ok; ++i) {
    auto roots = Load(scenes[i], nullptr, error);
    if (!error->empty() || !check(scenes[i], roots)) ok = false;
    destroy(roots);
  }
  destroy(splash);
  SceneManager::EndBuild();
  return ok;
}

// Works in two passes: the tree is mirrored first and the values copied after, so a reference to
// any part of it finds its twin in remap. A field error is reported, and the copy is still
// returned.
GameObject* Instantiate(GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  // Mirror the tree, then copy field values with references into the tree remapped.
  std::unordered_map<Object*, Object*> remap;
  std::vector<std::pair<Component*, Component*>> pairs;
  std::string error;
  std::function<GameObject*(GameObject*, Transform*)> copy = [&](GameObject* src, Transform* p) -> GameObject* {
    GameObject* dst = GameObject::Create(src->name, p);
    dst->tag = src->tag;
    dst->isStatic = src->isStatic;
    dst->layer = src->layer;
    dst->SetActive(src->activeSelf());
    remap[src] = dst;
    remap[src->transform()] = dst->transform();
    pairs.push_back({src->transform(), dst->transform()});
    for (auto& c : src->components()) {
      // The new object already has its own Transform, paired above.
      if (c.get() == src->transform()) continue;
      auto factory = ComponentRegistry::Find(c->TypeName());
      if (!factory) {
        ReportError(std::string("Instantiate: ") + c->TypeName() + " is not registered; not copied");
        // With no entry in remap, references to the skipped component go on pointing at the
        // original's.
        continue;
      }
      Component* nc = dst->Attach(factory());
      nc->SetEnabled(c->enabled());
      remap[c.get()] = nc;
      pairs.push_back({c.get(), nc});
    }
    for (Transform* ch : src->transform()->children()) copy(ch->gameObject(), dst->transform());
    return dst;
  };
  GameObject* root;
  {
    SceneManager::BeginBuild();
    root = copy(original, parent);
    RefResolver res;
    res.remap = &remap;
    for (auto& [src, dst] : pairs) {
      json data = json::object();
      Writer w(&data, true);
      src->Fields(w);
      Reader r(&data, nullptr, "Instantiate " + original->name, dst->gameObject(), res, &error);
      dst->Fields(r);
    }
    SceneManager::EndBuild();
  }
  if (!error.empty()) ReportError(error);
  // The copied values are local to the original's parent. An original at local (1, 0, 0) under a
  // parent moved to (10, 0, 0) stands at (11, 0, 0); its parentless copy would land at (1, 0, 0)
  // without this line. With a parent given, the local values are kept as they are.
  if (!parent) root->transform()->SetPositionAndRotation(original->transform()->position(), original->transform()->rotation());
  if (root->activeInHierarchy()) Engine::Get().ActivateHierarchy(root);
  return root;
}

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
  if (!original) return nullptr;
  GameObject* go = Instantiate(original, parent);
  go->transform()->SetPositionAndRotation(position, rotation);
  return go;
}

// Gives the file form of the fields, with full object paths and Euler degrees. "type" and
// "enabled" are not among them, so a caller building a component entry adds those itself.
json FieldsToJson(Component* c) {
  json out = json::object();
  Writer w(&out, false);
  c->Fields(w);
  return out;
}

}  // namespace bw
