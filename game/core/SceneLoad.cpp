// Bootstrap loader: loads the main menu directly on its first frame.
#include "game/core/SceneLoad.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Scene.h"

BW_REGISTER_COMPONENT(SceneLoad);

void SceneLoad::Start() { bw::SceneManager::LoadScene(kMenuSceneIndex); }
