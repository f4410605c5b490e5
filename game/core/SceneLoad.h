// Bootstrap loader: a scene that only needs to hand over to the main menu holds this.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/GlobalReset.h"

class SceneLoad : public bw::Behaviour {
  BW_COMPONENT(SceneLoad)
 public:
  // Exists for callers that look for it; nothing assigns it.
  static inline SceneLoad* Instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("SceneLoad", bw::ResetStage::Values, [] { Instance = nullptr; });
  static constexpr int kMenuSceneIndex = 1;

  void Start() override;
};
