// The persistent loading screen: app start, every scene change behind the long panel,
// the long and short curtains for other screens, and the shared reward-ask dialog.
#pragma once

#include <memory>

#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Scene.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"

class Loading : public bw::Behaviour {
  BW_COMPONENT(Loading)
 public:
  // Game seconds the splash stays before the menu loads.
  static constexpr double kSplashSeconds = 8;
  // Real seconds the long panel stays up at least, after a load or a LongLoad.
  static constexpr double kLongPanelSeconds = 5;
  // Game seconds of the short flash.
  static constexpr float kShortFlashSeconds = 1;
  // Coins a fresh install starts with.
  static constexpr int kStartCoins = 500;
  // The MAX banner slot shown over the long panel.
  static constexpr int kLoadingBannerIndex = 1;

  static inline Loading* instance = nullptr;
  // The scene the splash opens: the main menu, or what --scene asked for.
  static inline int firstSceneIndex = 1;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("Loading", bw::ResetStage::Values, [] { instance = nullptr, firstSceneIndex = 1; });

  bw::Ref<bw::GameObject> longPanel;
  bw::Ref<bw::Image> shortPanel;
  // The long panel may close only while this is true.
  bool allowOff = false;
  // Real-time clock (seconds) when the current close sequence started.
  double time = 0;
  bw::CoroutineHandle corot;
  std::shared_ptr<bw::AsyncOperation> ac;
  bw::Ref<bw::GameObject> RewardPanel;
  bw::Ref<bw::Button> RewardAgreeButton;

  // Every in-game scene change: the sequence runs on this persistent object, so it
  // survives the unloading of the caller's scene.
  void SceneLoad(int index);
  bw::Coroutine WaitForScene(int index);
  void LongLoad();
  bw::Coroutine LongEnd();
  void ShortLoad();
  void ShortEnd();
  bw::Coroutine LoadSceneAfterDelay();
  // The dialog's own close button: hides it, nothing else.
  void CloseRewardPanel();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  static void SetShown(const bw::Ref<bw::GameObject>& panel, bool on);
  double wokeAt_ = 0;  // game seconds
  bw::CoroutineHandle splashWait_;  // LoadSceneAfterDelay
  void LeaveSplashLater();
};
