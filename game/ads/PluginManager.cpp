// Persists the plug-in host object.
#include "game/ads/PluginManager.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"

BW_REGISTER_COMPONENT(PluginManager);

void PluginManager::Awake() {
  // Only a root object can persist; a child goes with its root.
  if (!transform()->parent()) bw::Object::DontDestroyOnLoad(gameObject());
}
