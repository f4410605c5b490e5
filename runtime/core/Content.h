// Scene and prefab data files: JSON objects with their components and field values.
//
//   {"objects": [{"name": "Loading", "active": true, "tag": "Untagged", "layer": "UI",
//                 "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//                 "persistent": true,
//                 "components": [{"type": "Loading", "longPanel": "Loading/Canvas/longPanel"}],
//                 "children": [...]},
//                {"prefab": "prefabs/Bus.json", "name": "Bus0", "position": [0,0,5]}]}
//
// A prefab instance lists fields of the prefab's root components to override
// ({"type": "CarController", "fuelTank": 30}) and may add components the prefab lacks,
// marked so that a misspelt override is still an error ({"type": "Seat", "add": true}),
// and children.
//
// References are object paths: absolute from a scene root ("Canvas/mainMenu"), or
// relative to the object that holds the component ("./Panel/Button", "../Sibling").
// A reference field takes the object itself or its first component of the field's type.
// Unknown components or fields, wrong types and dangling references are errors naming
// the file and the object path.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "runtime/core/GameObject.h"
#include "runtime/core/LayerNames.h"

namespace bw {

class Content {
 public:
  static void SetRoot(const std::string& dir);
  static const std::string& root();
  static std::string PathOf(const std::string& relative);

  // Builds the objects of a scene or prefab file (relative to the content root) into the
  // active scene, under `parent` when given. Returns the new roots; on error returns an
  // empty list, destroys what it made, and sets `error`.
  static std::vector<GameObject*> Load(const std::string& file, Transform* parent, std::string* error);
  // The same from a parsed document (`source` names it in errors).
  static std::vector<GameObject*> LoadDocument(const nlohmann::json& doc, const std::string& source, Transform* parent,
                                               std::string* error);
  // A prefab file's single root object, awake and active, under `parent`.
  static GameObject* InstantiatePrefab(const std::string& file, Transform* parent = nullptr);

  // Registers the scenes listed in content/scenes.json
  // ([{"index": 0, "name": "Splash", "file": "scenes/Splash.json"}, ...]).
  static bool RegisterScenes(std::string* error);
  // Loads every scene and prefab without waking anything; first error wins.
  static bool ValidateAll(std::string* error);
};

// Deep copy of an object and its children, components and field values. References
// inside the copied tree point to the copies; others keep their targets.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// A component's declared fields as JSON (references as paths), for the control protocol.
nlohmann::json FieldsToJson(Component* c);

}  // namespace bw
