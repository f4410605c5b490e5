// Scenes by build index and name, loaded at once or asynchronously; the persistent
// scene that keeps objects across loads.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bw {

class GameObject;
class Transform;

struct Scene {
  int buildIndex = -1;
  std::string name;
  int handle = 0;
  bool isLoaded = false;
  std::vector<Transform*> roots;  // root objects in order
};

// The handle of a scene load in progress; `isDone` turns true once the new scene's
// objects are built and awake, never sooner than the frame after the request.
struct AsyncOperation {
  bool isDone = false;
  float progress = 0;
  // Run once when isDone turns true: at the end of the frame the load finishes, after
  // the new scene's Awake and before its first Start (a sequence polling isDone only
  // sees it after the new scene's first Update).
  std::vector<std::function<void()>> completed;
};

// Builds a scene's objects into the active (new) scene. Returns false with a message on
// bad data; the scene is then left empty.
using SceneBuilder = std::function<bool(std::string* error)>;

class SceneManager {
 public:
  static void Register(int buildIndex, const std::string& name, SceneBuilder builder);
  static void ClearRegistry();
  static int sceneCountInBuildSettings();
  static int BuildIndexOf(const std::string& name);  // -1 when unknown
  static std::string NameOf(int buildIndex);

  // Replaces every loaded scene (except the persistent one) at the end of the frame.
  static void LoadScene(int buildIndex);
  static void LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Does a requested switch now (the engine calls it at the end of each frame; start-up
  // and tests may call it directly).
  static void ProcessPending();
  static bool HasPending();

  static Scene* GetActiveScene();
  static Scene* PersistentScene();
  static std::array<Scene*, 2> LoadedScenes();  // the active scene, then the persistent one
  // Error text of the last scene build that failed, empty when it succeeded.
  static const std::string& lastError();

  // Hierarchy bookkeeping for GameObject/Transform.
  static void AddRoot(GameObject* go);
  static void RemoveRoot(GameObject* go);
  static void MoveToPersistent(GameObject* go);
  static void SetSceneRecursive(GameObject* go, Scene* scene);
  static const std::vector<Transform*>& RootTransforms(Scene* scene);
  static void SetRootIndex(GameObject* go, int index);
  static void Reset();
  // True while a scene's objects are being built: Awake waits until all exist.
  static bool BuildingScene();
  // Nestable: Awake and OnEnable wait while a build is open; the builder wakes what it
  // made afterwards (Engine::ActivateHierarchy), as scene loads and prefabs do.
  static void BeginBuild();
  static void EndBuild();
};

}  // namespace bw
