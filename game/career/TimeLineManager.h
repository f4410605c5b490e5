// TimeLineManager: plays a career level's intro cut-scene once the loading panel is
// gone, offers the skip button (free, or behind a rewarded ad when the remote flag says
// so), and hands control back to the level script when the cut-scene ends or is skipped.
#pragma once

#include <vector>

#include "game/career/CutScenes.h"
#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GlobalReset.h"

namespace bw {
class Button;
class TimelinePlayer;
}  // namespace bw

class TimeLineManager : public bw::Behaviour {
  BW_COMPONENT(TimeLineManager)
 public:
  static constexpr const char* kSkipFlag = "GameplaySkipRewardedVideo";
  static constexpr const char* kSkipEvent = "CAREER MODE CUTSCENE SKIP";
  // Objects switched on again at every cut-scene end: entries 0..1 of level 1 and
  // 0..6 of level 3.
  static constexpr int kRestoreLevelA = 1, kRestoreCountA = 2;
  static constexpr int kRestoreLevelB = 3, kRestoreCountB = 7;

  static inline TimeLineManager* instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("TimeLineManager", bw::ResetStage::Values, [] { instance = nullptr; });

  std::vector<CutScenes> cutScenes;  // by career level index
  int level = 0;
  int scene = 0;
  bw::Ref<bw::GameObject> myCanvas;  // the overlay with the skip button
  bw::Ref<bw::Button> SkipBuuton;
  bw::Ref<bw::GameObject> SkipAdImage;

  void StartCutScene(int lvl, int scn);
  void SkipBtn();
  void SkipReward();
  bw::Coroutine PlayCutScene(int lvl, int scn);
  bw::Coroutine EndCutScene(double seconds);

  // The timeline of (lvl, scn), or null.
  bw::TimelinePlayer* Timeline(int lvl, int scn) const;

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool running_ = false;  // from StartCutScene until the level is handed back
};
