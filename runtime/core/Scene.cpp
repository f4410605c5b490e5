// Scene registry, switching and the root lists of each scene.
#include "runtime/core/Scene.h"

#include <algorithm>
#include <map>

#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"

namespace bw {
namespace {
struct Entry {
  std::string name;
  SceneBuilder builder;
};
// A queued load request, held until ProcessPending takes it.
struct Pending {
  int index = -1;
  std::shared_ptr<AsyncOperation> op;  // null for an immediate load
  int passes = 0;  // end-of-frame passes seen
};

// A local static, built on first use, so registration works even during static initialisation. The
// map is ordered by build index.
std::map<int, Entry>& Registry() {
  static std::map<int, Entry> r;
  return r;
}
int g_nextHandle = 1;
std::unique_ptr<Scene> g_active;
std::unique_ptr<Scene> g_persistent;
std::vector<Pending> g_pending;
// A depth rather than a flag, so a build opened inside another does not end the outer one early.
// Each increment needs its decrement, or BuildingScene stays true.
int g_building = 0;
std::string g_lastError;

// Does nothing for an immediate load (null) or a finished operation, so callbacks run at most
// once. They are moved out first, which lets a callback touch `completed` without disturbing the
// loop.
void Complete(const std::shared_ptr<AsyncOperation>& op) {
  if (!op || op->isDone) return;
  op->progress = 1;
  op->isDone = true;
  auto callbacks = std::move(op->completed);
  op->completed.clear();
  for (auto& fn : callbacks)
    if (fn) fn();
}

// Never null: before any load, or after Reset, it makes an empty scene with build index -1.
Scene* Active() {
  if (!g_active) {
    g_active = std::make_unique<Scene>();
    g_active->name = "Untitled";
    g_active->handle = g_nextHandle++;
    g_active->isLoaded = true;
  }
  return g_active.get();
}
Scene* Persistent() {
  if (!g_persistent) {
    g_persistent = std::make_unique<Scene>();
    g_persistent->name = "DontDestroyOnLoad";
    g_persistent->handle = -1;
    g_persistent->isLoaded = true;
  }
  return g_persistent.get();
}

// Destroys the old roots, builds the new scene with waking held back, then wakes its roots. An
// unknown index leaves the current scene alone.
void Switch(int index) {
  auto it = Registry().find(index);
  if (it == Registry().end()) {
    ReportError("no scene with build index " + std::to_string(index));
    return;
  }
  Scene* old = Active();
  while (!old->roots.empty()) Engine::Get().DestroyNow(old->roots.back()->gameObject());
  g_active = std::make_unique<Scene>();
  g_active->buildIndex = index;
  g_active->name = it->second.name;
  g_active->handle = g_nextHandle++;
  g_active->isLoaded = true;

  std::string err;
  // MoveToPersistent appends, so roots past this count were added by the build. With 2 before and
  // 3 after, only the one at index 2 is woken below.
  const size_t persistentBefore = Persistent()->roots.size();
  ++g_building;
  bool ok = it->second.builder(&err);
  --g_building;
  // A failed build leaves the new, empty scene active under its own name and index; the old one is
  // already gone.
  if (!ok) {
    g_lastError = "scene " + it->second.name + ": " + err;
    ReportError(g_lastError);
    while (!g_active->roots.empty()) Engine::Get().DestroyNow(g_active->roots.back()->gameObject());
    return;
  }
  g_lastError.clear();
  auto roots = g_active->roots;  // Awake may add or move roots
  // Objects the scene marks persistent moved to the persistent scene while it was
  // built; they wake with the rest of it.
  const auto& kept = Persistent()->roots;
  if (kept.size() > persistentBefore) roots.insert(roots.end(), kept.begin() + static_cast<long>(persistentBefore), kept.end());
  // Waking one root can destroy another, so each is held by reference and tested for null at its
  // turn. Inactive roots are not woken.
  std::vector<RefBase> refs(roots.begin(), roots.end());
  for (auto& r : refs) {
    auto* t = static_cast<Transform*>(r.raw());
    if (t && t->gameObject()->activeSelf()) Engine::Get().ActivateHierarchy(t->gameObject());
  }
}
}  // namespace

// Registering an index again replaces its entry.
void SceneManager::Register(int buildIndex, const std::string& name, SceneBuilder builder) {
  Registry()[buildIndex] = Entry{name, std::move(builder)};
}
void SceneManager::ClearRegistry() { Registry().clear(); }
BW_RESET_GLOBAL("SceneManager registry", Values, [] { SceneManager::ClearRegistry(); });
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Registry().size()); }
// When two indices share a name, the lowest is returned, as the map is walked in order.
int SceneManager::BuildIndexOf(const std::string& name) {
  for (auto& [i, e] : Registry())
    if (e.name == name) return i;
  return -1;
}
std::string SceneManager::NameOf(int buildIndex) {
  auto it = Registry().find(buildIndex);
  return it == Registry().end() ? std::string() : it->second.name;
}

// Only queues the request; Switch looks the index up again, since the registry can change before
// then.
void SceneManager::LoadScene(int buildIndex) {
  if (!Registry().count(buildIndex)) {
    ReportError("LoadScene: no scene with build index " + std::to_string(buildIndex));
    return;
  }
  g_pending.push_back({buildIndex, nullptr, 0});
}
void SceneManager::LoadScene(const std::string& name) {
  int i = BuildIndexOf(name);
  if (i < 0) {
    ReportError("LoadScene: no scene named '" + name + "'");
    return;
  }
  LoadScene(i);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (!Registry().count(buildIndex)) {
    ReportError("LoadSceneAsync: no scene with build index " + std::to_string(buildIndex));
    op->isDone = true;  // nothing will come; do not leave a waiter hanging
    return op;
  }
  g_pending.push_back({buildIndex, op, 0});
  return op;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  return LoadSceneAsync(BuildIndexOf(name));
}

// An asynchronous load requested in frame 10 only has its pass counted at the end of that frame,
// and is built at the end of frame 11. An immediate one is ready at its first pass.
void SceneManager::ProcessPending() {
  if (g_pending.empty()) return;
  // Immediate loads happen at the end of the requesting frame; an asynchronous one
  // builds at the end of the next frame, so its done flag is seen a frame later still.
  std::vector<Pending> ready, later;
  for (auto& p : g_pending) {
    if (!p.op || p.passes > 0) ready.push_back(p);
    else {
      ++p.passes;
      later.push_back(p);
    }
  }
  // Stored before Switch and the callbacks run, so a load they request joins the queue for the
  // next pass instead of being overwritten.
  g_pending = later;
  if (ready.empty()) return;
  // The last request wins; earlier ones of this frame are superseded but complete.
  Pending last = ready.back();
  // Superseded operations finish without their scene being built, and before the switch. If A is
  // an asynchronous load from frame 10 and B an immediate one from frame 11, A completes here and
  // only B is built.
  for (auto& p : ready)
    if (p.op && p.op != last.op) Complete(p.op);
  Switch(last.index);
  // Reached after a failed build too, so completion does not prove success; lastError tells.
  Complete(last.op);
}

bool SceneManager::HasPending() { return !g_pending.empty(); }

Scene* SceneManager::GetActiveScene() { return Active(); }
Scene* SceneManager::PersistentScene() { return Persistent(); }
std::array<Scene*, 2> SceneManager::LoadedScenes() { return {Active(), Persistent()}; }
const std::string& SceneManager::lastError() { return g_lastError; }
bool SceneManager::BuildingScene() { return g_building > 0; }
void SceneManager::BeginBuild() { ++g_building; }
void SceneManager::EndBuild() { --g_building; }

// Changes only the root list, not the object's own scene field. An object without a scene goes to
// the active one, and a second call adds no duplicate.
void SceneManager::AddRoot(GameObject* go) {
  Scene* s = go->scene() ? go->scene() : Active();
  if (std::find(s->roots.begin(), s->roots.end(), go->transform()) == s->roots.end()) s->roots.push_back(go->transform());
}

// Searches both lists whatever scene the object claims, and reads the globals directly so that a
// removal never creates a scene.
void SceneManager::RemoveRoot(GameObject* go) {
  for (Scene* s : {g_active.get(), g_persistent.get()})
    if (s) std::erase(s->roots, go->transform());
}

// Leaves the root lists alone; callers such as MoveToPersistent update those themselves.
void SceneManager::SetSceneRecursive(GameObject* go, Scene* scene) {
  go->scene_ = scene;
  for (Transform* c : go->transform()->children()) SetSceneRecursive(c->gameObject(), scene);
}

// Moves the whole tree even when called on a child, because only roots are listed per scene. The
// early return prevents a duplicate entry.
void SceneManager::MoveToPersistent(GameObject* go) {
  Transform* root = go->transform()->root();
  GameObject* rg = root->gameObject();
  if (rg->scene() == Persistent()) return;
  RemoveRoot(rg);
  SetSceneRecursive(rg, Persistent());
  Persistent()->roots.push_back(root);
}

// Returns the live list, not a copy, so adding or removing roots while walking it invalidates the
// iteration. Null means the active scene.
const std::vector<Transform*>& SceneManager::RootTransforms(Scene* scene) { return (scene ? scene : Active())->roots; }

void SceneManager::SetRootIndex(GameObject* go, int index) {
  auto& roots = (go->scene() ? go->scene() : Active())->roots;
  // Removed before clamping, so the index counts among the other roots: of 4 roots, 3 remain, and
  // any index of 3 or more puts it last.
  std::erase(roots, go->transform());
  index = std::clamp(index, 0, static_cast<int>(roots.size()));
  roots.insert(roots.begin() + index, go->transform());
}

// Drops the scene records without destroying the objects, as `roots` holds plain pointers. The
// registry and the handle counter are kept, so later handles do not repeat earlier ones.
void SceneManager::Reset() {
  g_pending.clear();
  g_active.reset();
  g_persistent.reset();
  g_building = 0;
  g_lastError.clear();
}

}  // namespace bw
