// What the simulated networks put on the game window: the full-screen ad (its kind, a
// progress bar, the close button once it may be closed, the reward countdown), the
// banners at their positions, and the mediation debugger listing every unit. It builds
// its own UI under its object and follows the simulator every frame; headless it is
// the same object tree, so tests can find and click it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/GameObject.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"
#include "sdk/ads/AdSimulator.h"

namespace sdk::ads {

class AdSimOverlay : public bw::Component {
  BW_COMPONENT(AdSimOverlay)
 public:
  // Canvas units per density-independent pixel of a banner (a landscape phone is about
  // 800 dp wide; the canvas 1920 units).
  float unitsPerDp = 2.4f;

  void Awake() override;
  void LateUpdate() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

  // The viewer's buttons.
  void CloseAd();
  void CloseDebugger();

 private:
  void Build();
  void SyncFullscreen();
  void SyncBanners();
  bool BannersUnchanged(const std::vector<BannerInfo>& now) const;
  bool ViewsAlive() const;
  void SyncDebugger();
  bw::Ref<bw::GameObject> fullscreen_, closeButton_, debugger_, banners_;
  bw::Ref<bw::Text> kind_, info_, status_, debuggerText_;
  bw::Ref<bw::Image> progress_;
  std::map<std::string, bw::Ref<bw::GameObject>> bannerViews_;
  // The banner list the views were last made from.
  std::vector<BannerInfo> syncedBanners_;
  uint64_t syncedRevision_ = 0;  // the simulator's banner revision the views were made from
  float syncedUnitsPerDp_ = 0;
  bool bannersSynced_ = false;
};

}  // namespace sdk::ads
