// The remote configuration store answering fixed values, for game tests: an idle object
// (no start-up fetch) registered as the global instance.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/remote/FirebaseRemoteConfigHandler.h"
#include "runtime/core/GameObject.h"

inline FirebaseRemoteConfigHandler* UseRemoteFlags(const std::vector<std::pair<std::string, std::string>>& values) {
  bw::GameObject* go = bw::GameObject::Create("RemoteConfig");
  go->SetActive(false);
  auto* store = go->AddComponent<FirebaseRemoteConfigHandler>();
  for (const auto& [k, v] : values) {
    remoteData e;
    e.key = k;
    e.value = v;
    e.defaultvalue = v;
    store->RemoteData.push_back(e);
  }
  FirebaseRemoteConfigHandler::Instance = store;
  return store;
}
