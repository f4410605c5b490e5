// The simulated networks' on-screen presence.
#include "sdk/ads/AdSimOverlay.h"

#include <cctype>
#include <cmath>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Operations.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectTransform.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/ads/MaxSdk.h"

namespace sdk::ads {
using namespace bw;

// Builds three views under its own object in Awake (a banner layer, the full-screen ad and the
// debugger panel) and brings them in line with the ad simulator in every LateUpdate. The simulator
// holds the real state: the close buttons only ask it or MaxSdk for a change, and the views follow
// at a later sync. The full-screen ad and the open debugger are refilled each frame, while banner
// views are kept in a map and touched only when something they depend on has changed.
BW_REGISTER_COMPONENT(AdSimOverlay);

namespace {
GameObject* Child(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent->transform());
  go->AddComponent<RectTransform>()->Place(anchor, pos, size);
  return go;
}
GameObject* Stretched(GameObject* parent, const std::string& name) {
  GameObject* go = GameObject::Create(name, parent->transform());
  go->AddComponent<RectTransform>()->Stretch();
  return go;
}
Text* Label(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize,
            Color color) {
  Text* t = Child(parent, name, anchor, pos, size)->AddComponent<Text>();
  t->fontSize = fontSize;
  t->color = color;
  return t;
}
// Anchors are fractions of the parent with (0, 0) at the bottom left, so "TopRight" is (1, 1). A
// name not listed here falls through to top centre.
Vector2 AnchorOf(const std::string& p) {
  if (p == "TopLeft") return {0, 1};
  if (p == "TopRight") return {1, 1};
  if (p == "Bottom" || p == "BottomCenter") return {0.5f, 0};
  if (p == "BottomLeft") return {0, 0};
  if (p == "BottomRight") return {1, 0};
  if (p == "Center" || p == "Centered") return {0.5f, 0.5f};
  if (p == "CenterLeft") return {0, 0.5f};
  if (p == "CenterRight") return {1, 0.5f};
  return {0.5f, 1};  // Top, TopCenter
}
std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void AdSimOverlay::Awake() {
  // The high sort order is given only to a canvas added here; one already on the object keeps its
  // own.
  if (!GetComponent<Canvas>()) gameObject()->AddComponent<Canvas>()->sortOrder = 1000;
  Build();
}

void AdSimOverlay::Build() {
  GameObject* root = gameObject();
  banners_ = Stretched(root, "Banners");

  GameObject* fs = Stretched(root, "Fullscreen");
  fs->AddComponent<Image>()->color = {0.02f, 0.02f, 0.04f, 0.97f};  // blocks touches to the game
  kind_ = Label(fs, "Kind", {0.5f, 0.5f}, {0, 160}, {1400, 120}, 96, Color::white());
  kind_->bold = true;
  info_ = Label(fs, "Info", {0.5f, 0.5f}, {0, 40}, {1400, 60}, 40, {0.7f, 0.75f, 0.85f, 1});
  GameObject* track = Child(fs, "Progress", {0.5f, 0.5f}, {0, -80}, {1000, 24});
  track->AddComponent<Image>()->color = {0.2f, 0.22f, 0.3f, 1};
  GameObject* fill = Stretched(track, "Fill");
  progress_ = fill->AddComponent<Image>();
  progress_->color = {0.18f, 0.77f, 0.71f, 1};
  progress_->fillAmount = 0;
  status_ = Label(fs, "Status", {0.5f, 0.5f}, {0, -160}, {1400, 60}, 40, {1, 0.84f, 0.28f, 1});
  GameObject* close = Child(fs, "Close", {1, 1}, {-40, -40}, {120, 120});
  close->GetComponent<RectTransform>()->pivot = {1, 1};
  close->AddComponent<Image>()->color = {1, 1, 1, 0.9f};
  Button* b = close->AddComponent<Button>();
  // The listeners hold a Ref and test it, so a click that arrives after the overlay is destroyed
  // does nothing.
  Ref<AdSimOverlay> self(this);
  b->onClick.AddListener([self] {
    if (self) self->CloseAd();
  });
  Text* x = Stretched(close, "Text")->AddComponent<Text>();
  x->text = "X";
  x->fontSize = 72;
  x->color = {0.05f, 0.05f, 0.08f, 1};
  closeButton_ = close;
  fullscreen_ = fs;
  // Both panels start hidden, and only the sync methods switch them on.
  fs->SetActive(false);

  GameObject* dbg = Child(root, "Debugger", {0.5f, 0.5f}, {0, 0}, {1600, 900});
  dbg->AddComponent<Image>()->color = {0.08f, 0.1f, 0.16f, 0.98f};
  Label(dbg, "Title", {0.5f, 1}, {0, -60}, {1500, 80}, 56, Color::white())->text = "Mediation debugger";
  debuggerText_ = Label(dbg, "Units", {0.5f, 0.5f}, {0, -40}, {1500, 700}, 30, {0.85f, 0.9f, 1, 1});
  debuggerText_->alignment = Text::Alignment::UpperLeft;
  GameObject* dclose = Child(dbg, "Close", {1, 1}, {-90, -70}, {120, 90});
  dclose->AddComponent<Image>()->color = {0.3f, 0.35f, 0.5f, 1};
  dclose->AddComponent<Button>()->onClick.AddListener([self] {
    if (self) self->CloseDebugger();
  });
  Text* dx = Stretched(dclose, "Text")->AddComponent<Text>();
  dx->text = "Close";
  dx->fontSize = 36;
  debugger_ = dbg;
  dbg->SetActive(false);
}

void AdSimOverlay::LateUpdate() {
  SyncBanners();
  SyncFullscreen();
  SyncDebugger();
}

void AdSimOverlay::SyncFullscreen() {
  if (!AdSimulator::Get().showingAny()) {  // most frames: nothing to copy
    if (fullscreen_) fullscreen_->SetActive(false);
    return;
  }
  auto showing = AdSimulator::Get().Showing();
  if (fullscreen_) fullscreen_->SetActive(showing.has_value());
  if (!showing) return;
  const double t = AdSimulator::Get().ShowingFor();
  const FormatSettings& s = showing->settings;
  const bool rewarding = showing->format == Format::Rewarded || showing->format == Format::RewardedInterstitial;
  // The bar of a rewarded ad runs to the later of reward and close button, other ads' to the close
  // button alone. With length 15 and closeDelay 5, the bar is half full at 7.5 s although the
  // button has been there since 5 s.
  const double length = rewarding ? std::max(s.length, s.closeDelay) : s.closeDelay;
  std::string kind = Upper(FormatName(showing->format)) + " AD";
  if (kind_) kind_->text = kind;
  if (info_) info_->text = std::string(NetworkName(showing->network)) + "  " + showing->unitId;
  if (progress_) progress_->fillAmount = length > 0 ? static_cast<float>(std::min(1.0, t / length)) : 1.0f;
  // The small tolerance lets a time that rounding left just under closeDelay still count as
  // reached.
  if (closeButton_) closeButton_->SetActive(t + 1e-6 >= s.closeDelay);
  // The countdown rounds up, so 14.2 s left reads "15 s" and 0.3 s left reads "1 s". It stays
  // empty for ads that grant no reward.
  std::string status;
  if (rewarding)
    status = showing->rewardGiven ? "Reward earned"
                                  : "Reward in " + std::to_string(static_cast<int>(std::ceil(s.length - t))) + " s";
  if (status_) status_->text = status;
}

namespace {
bool SameBanner(const BannerInfo& a, const BannerInfo& b) {
  return a.network == b.network && a.unitId == b.unitId && a.position == b.position && a.width == b.width &&
         a.height == b.height && a.loaded == b.loaded && a.visible == b.visible;
}
}  // namespace

// Compares entry by entry in list order, so the same banners in another order count as a change.
bool AdSimOverlay::BannersUnchanged(const std::vector<BannerInfo>& now) const {
  if (!bannersSynced_ || now.size() != syncedBanners_.size() || unitsPerDp != syncedUnitsPerDp_) return false;
  for (size_t i = 0; i < now.size(); ++i)
    if (!SameBanner(now[i], syncedBanners_[i])) return false;
  return ViewsAlive();
}

// A view destroyed from outside is made again.
bool AdSimOverlay::ViewsAlive() const {
  for (const auto& [key, view] : bannerViews_)
    if (!view) return false;
  return true;
}

void AdSimOverlay::SyncBanners() {
  if (!banners_) return;
  // The banner list changes on loads and shows, a few times a session: follow it only
  // then instead of copying the list, rebuilding keys and placing every view each frame.
  const uint64_t revision = AdSimulator::Get().bannersRevision();
  // The first sync, a new revision, a changed scale or a destroyed view each lead past this line.
  if (bannersSynced_ && revision == syncedRevision_ && unitsPerDp == syncedUnitsPerDp_ && ViewsAlive()) return;
  std::vector<BannerInfo> now = AdSimulator::Get().Banners();
  // Stored before the comparison below, so a new revision that leaves the list as it was costs one
  // comparison, not one every frame.
  syncedRevision_ = revision;
  if (BannersUnchanged(now)) return;
  std::map<std::string, bool> seen;
  for (const BannerInfo& b : now) {
    // The position is part of the key, so a banner that moves from "Top" to "Bottom" gets a new
    // view and its old one is dropped by the clean-up loop. Two entries with the same key would
    // share one view, placed as the later one says.
    const std::string key = std::string(NetworkName(b.network)) + ":" + b.unitId + ":" + b.position;
    seen[key] = true;
    // operator[] adds an empty Ref for a new key, so a new banner and one whose view was destroyed
    // both take the creation path. Being a reference, `view` also stores the new object in the
    // map.
    Ref<GameObject>& view = bannerViews_[key];
    if (!view) {
      GameObject* go = Child(banners_.get(), "Banner " + b.unitId, {0.5f, 1}, {0, 0}, {100, 100});
      Image* image = go->AddComponent<Image>();
      image->color = {0.95f, 0.95f, 0.97f, 1};
      image->raycastTarget = false;  // taps on a simulated banner are not simulated
      Text* label = Stretched(go, "Text")->AddComponent<Text>();
      label->text = "AD  " + std::string(NetworkName(b.network)) + "  " + b.unitId;
      label->fontSize = 28;
      label->color = {0.1f, 0.1f, 0.15f, 1};
      view = go;
    }
    const Vector2 anchor = AnchorOf(b.position);
    // Placed again on each pass, so a new size or scale reaches views that already exist. At 2.4
    // units per dp, a 320 x 50 banner becomes 768 x 120 units.
    view->GetComponent<RectTransform>()->Place(anchor, {0, 0}, {b.width * unitsPerDp, b.height * unitsPerDp});
    // A banner that is listed but not on screen keeps its view, only inactive; views are destroyed
    // when their key leaves the list.
    view->SetActive(b.onScreen());
  }
  for (auto it = bannerViews_.begin(); it != bannerViews_.end();) {
    if (!seen.count(it->first)) {
      if (it->second) Object::Destroy(it->second.get());
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns and steps
      // forward itself only when it keeps the entry.
      it = bannerViews_.erase(it);
    } else {
      ++it;
    }
  }
  // Moves the list away, so `now` must not be read after this.
  syncedBanners_ = std::move(now);
  syncedUnitsPerDp_ = unitsPerDp;
  bannersSynced_ = true;
}

void AdSimOverlay::SyncDebugger() {
  const bool open = AdSimulator::Get().debuggerOpen();
  if (debugger_) debugger_->SetActive(open);
  if (!open || !debuggerText_) return;
  std::string text;
  for (const std::string& line : max::MaxSdk::DebuggerLines()) text += line + "\n";
  // Kept in a local because the loop walks references into it. Both keys below must be present:
  // operator[] on a const json cannot add a missing one.
  const nlohmann::json state = AdSimulator::Get().StateJson();
  for (const auto& u : state["admob"]["units"])
    text += "ADMOB " + u["format"].get<std::string>() + " " + u["id"].get<std::string>() + ": loads " +
            std::to_string(u["loads"].get<int>()) + ", fills " + std::to_string(u["fills"].get<int>()) + ", shows " +
            std::to_string(u["shows"].get<int>()) + "\n";
  debuggerText_->text = text;
}

// Does not touch the view: SyncFullscreen hides it once the simulator has nothing showing. Any
// message from Finish is dropped.
void AdSimOverlay::CloseAd() {
  std::string ignored;
  AdSimulator::Get().Finish(FinishAction::Close, &ignored);
}

void AdSimOverlay::CloseDebugger() { max::MaxSdk::HideMediationDebugger(); }

void AdSimOverlay::Fields(FieldVisitor& v) { v.Field("unitsPerDp", unitsPerDp); }

void AdSimOverlay::Operations(OperationVisitor& o) {
  o.Op("CloseAd", this, &AdSimOverlay::CloseAd);
  o.Op("CloseDebugger", this, &AdSimOverlay::CloseDebugger);
}

}  // namespace sdk::ads
