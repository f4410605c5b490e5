// The customisation pages: previews, locks, coin and ad unlocks, the neon flash.
#include "game/menu/myCustomizer.h"

#include "game/career/myRCCEdit.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuUi.h"
#include "game/menu/RotateCamWithTouch.h"
#include "game/services/Services.h"
#include "runtime/components/Animator.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/render/Material.h"
#include "runtime/store/PrefStore.h"
#include "runtime/ui/Button.h"

using namespace bw;

// Lets the player preview rims, neons, windows and horns on pages 0 to 3 and buy or unlock the
// item on show. EnableMenu starts a page transition, which ends by previewing that page's current
// item and redrawing its locks. Each Change method previews whatever it is given but stores it as
// the selection only if it is unlocked. Buy and Unlock both lead to ActualUnlock, which acts on
// the current page and its previewed item. Save goes back to the stored selections.
BW_REGISTER_COMPONENT(myCustomizer);

namespace {
// Picture indices for MenuUi::ShowPicture. On an item button, 1 follows the lock and 2 the
// selection; on a page tab, 2 marks the open page.
constexpr int kLockPicture = 1, kSelectedPicture = 2, kTabSelectedPicture = 2;

// Null when there is no menu, the index is out of range, the slot is empty or the bus has no such
// component, so callers must test the result.
myRCCEdit* ShownBus() {
  MenuManager* m = MenuManager::Instance;
  if (!m || m->carIndex < 0 || m->carIndex >= m->busCount() || !m->Cars[m->carIndex]) return nullptr;
  return m->Cars[m->carIndex]->GetComponent<myRCCEdit>();
}

void SetAnimatorIn(GameObject* page, bool on) {
  if (Animator* a = MenuUi::AnimatorOf(page)) a->SetBool("in", on);
}
}  // namespace

void myCustomizer::Fields(FieldVisitor& v) {
  v.Field("camWithTouch", camWithTouch);
  v.Field("indexo", indexo);
  v.Field("panels", panels);
  v.Field("windowColors", windowColors);
  v.Field("neonColors", neonColors);
  v.Field("optionBtns", optionBtns);
  v.Field("rimBtns", rimBtns);
  v.Field("neonsBtns", neonsBtns);
  v.Field("windowsBtns", windowsBtns);
  v.Field("hornBtns", hornBtns);
  v.Field("rimindex", rimindex);
  v.Field("windowIndex", windowIndex);
  v.Field("neonIndex", neonIndex);
  v.Field("hornIndex", hornIndex);
  v.Field("unlockBtn", unlockBtn);
  v.Field("buyBtn", buyBtn);
  v.Field("allow", allow);
}

void myCustomizer::Operations(OperationVisitor& o) {
  // EnableMenu(): the current page; EnableMenu(index): that page.
  o.Operation("EnableMenu", 1, [this](const nlohmann::json& a) -> nlohmann::json {
    // EnableMenu is overloaded, so its address alone would be ambiguous; this handler chooses the
    // overload by the number of arguments.
    if (a.is_array() && a.empty()) EnableMenu();
    else if (a.is_array() && a.size() == 1) EnableMenu(detail::ArgFrom<int>(a[0]));
    else throw BadArgument("expected 0 or 1 argument(s)");
    return nullptr;
  });
  o.Op("ChangeRimModel", this, &myCustomizer::ChangeRimModel);
  o.Op("ChangeWindowColor", this, &myCustomizer::ChangeWindowColor);
  o.Op("ChangeNeonColor", this, &myCustomizer::ChangeNeonColor);
  o.Op("ChangeHornSound", this, &myCustomizer::ChangeHornSound);
  o.Op("Buy", this, &myCustomizer::Buy);
  o.Op("Unlock", this, &myCustomizer::Unlock);
  o.Op("Save", this, &myCustomizer::Save);
  o.Op("RimsSound", this, &myCustomizer::RimsSound);
  o.Op("HornSound", this, &myCustomizer::HornSound);
  o.Op("NextPanel", this, &myCustomizer::NextPanel);
  o.Op("CustimizationBack", this, &myCustomizer::CustimizationBack);
}

void myCustomizer::OnEnable() {
  // The page tabs only work once the first career level has been played.
  const bool tabs = PrefStore::GetInt("FirstRun", 0) != 0;
  for (auto& b : optionBtns)
    if (Button* btn = b.get()) btn->interactable = tabs;
}

GameObject* myCustomizer::Page(int index) const {
  return index >= 0 && index < static_cast<int>(panels.size()) ? panels[index].get() : nullptr;
}

// Goes by what is visible, not by `indexo`. The lowest shown page wins, and -1 means that none is
// shown.
int myCustomizer::ShownPage() const {
  for (int i = 0; i < kPages; ++i)
    if (MenuUi::Shown(Page(i))) return i;
  return -1;
}

// --- Pages.

void myCustomizer::EnableMenu() { EnableMenu(indexo); }

void myCustomizer::EnableMenu(int index) {
  // A request made while a transition has `allow` switched off is dropped, not queued. A negative
  // index, such as an `indexo` with no page yet, opens page 0.
  if (!allow) return;
  if (index < 0) index = 0;
  if (index >= kPages) return;  // there are four pages
  StartCoroutine(PageTransition(index));
}

Coroutine myCustomizer::PageTransition(int index) {
  allow = false;
  Services::Click2();
  // The old page plays its way out before it is hidden, since hiding it at once would cut the
  // animation. A negative `indexo` means there is no page to close. Reopening the current page
  // sends it out and in again.
  if (indexo >= 0) {
    SetAnimatorIn(Page(indexo), false);
    co_await WaitForSeconds(kPageOutSeconds);
    MenuUi::Show(Page(indexo), false);
  }
  indexo = index;
  MenuUi::Show(Page(index), true);
  SetAnimatorIn(Page(index), true);
  for (size_t i = 0; i < optionBtns.size(); ++i)
    if (Button* b = optionBtns[i].get()) MenuUi::ShowPicture(b->gameObject(), kTabSelectedPicture, static_cast<int>(i) == index);
  RotateCamWithTouch* cam = camWithTouch.get();
  // The buy and unlock buttons are shared by all pages, so the page's item must be chosen again
  // here to set them for it. Check then redraws the locks of that page's buttons.
  switch (index) {
    case 0:
      if (cam) cam->Rims();
      ChangeRimModel(rimindex);
      Check(rimBtns, SharedPref::rims);
      break;
    case 1:
      if (cam) cam->Neons();
      ChangeNeonColor(neonIndex);
      Check(neonsBtns, SharedPref::neons);
      break;
    case 2:
      if (cam) cam->Windows();
      ChangeWindowColor(windowIndex);
      Check(windowsBtns, SharedPref::windows);
      break;
    case 3:
      if (cam) cam->Horns();
      ChangeHornSound(hornIndex);
      Check(hornBtns, SharedPref::horns);
      break;
    default: break;
  }
  allow = true;
}

// --- Choices.

bool myCustomizer::Locked(const std::string& kind, int index) const {
  // Two kinds of key share a prefix: `kind` alone holds the selected index, and `kind` followed by
  // a number holds 1 once that item is unlocked. Item 3 thus has its flag under the prefix plus
  // "3". Item 0 is free and needs no flag.
  return index != 0 && SharedPref::Get(kind + std::to_string(index), 0) != 1;
}

// Sets the shared buttons for the item and reports whether it is locked; storing and marking are
// left to the caller. The ad button is brought up only when its remote switch is on, while buying
// with coins does not depend on it.
bool myCustomizer::Choose(std::vector<Ref<Button>>& btns, const std::string& kind, int index) {
  const bool locked = Locked(kind, index);
  if (locked) {
    MenuUi::Show(buyBtn.get(), true);
    if (Services::RemoteOn("BusCustimizationRewardedInterstital")) MenuUi::Show(unlockBtn.get(), true);
  } else {
    MenuUi::Show(buyBtn.get(), false);
    MenuUi::Show(unlockBtn.get(), false);
  }
  return locked;
}

namespace {
void Marks(std::vector<Ref<Button>>& btns, int index, bool locked) {
  for (auto& b : btns)
    if (Button* btn = b.get()) MenuUi::ShowPicture(btn->gameObject(), kSelectedPicture, false);
  // A locked item gets no mark, so during its preview no button of the row appears selected,
  // although the stored selection is unchanged.
  if (!locked && index >= 0 && index < static_cast<int>(btns.size()) && btns[index])
    MenuUi::ShowPicture(btns[index]->gameObject(), kSelectedPicture, true);
}
}  // namespace

// A locked rim is still shown on the bus, but not stored, so Save can return to the last unlocked
// choice. Exactly one child matches `index`; an index beyond the children hides them all.
void myCustomizer::ChangeRimModel(int index) {
  const bool locked = Choose(rimBtns, SharedPref::rims, index);
  rimindex = index;
  // Each wheel model's first child holds one rim per item.
  if (myRCCEdit* bus = ShownBus())
    for (auto& w : bus->wheelParents)
      if (Transform* wheel = w.get(); wheel && wheel->childCount() > 0) {
        Transform* rims = wheel->GetChild(0);
        for (int i = 0; i < rims->childCount(); ++i) MenuUi::Show(rims->GetChild(i)->gameObject(), i == index);
      }
  Marks(rimBtns, index, locked);
  if (!locked) SharedPref::Set(SharedPref::rims, index);
}

void myCustomizer::ChangeWindowColor(int index) {
  const bool locked = Choose(windowsBtns, SharedPref::windows, index);
  windowIndex = index;
  // The colour goes onto the menu's window material, not onto one bus. An index without a colour
  // leaves the material as it is.
  if (MenuManager* m = MenuManager::Instance)
    if (Material* mat = m->carWindow.get(); mat && index >= 0 && index < static_cast<int>(windowColors.size()))
      mat->color = windowColors[index];
  Marks(windowsBtns, index, locked);
  if (!locked) SharedPref::Set(SharedPref::windows, index);
}

void myCustomizer::ChangeNeonColor(int index) {
  const bool locked = Choose(neonsBtns, SharedPref::neons, index);
  neonIndex = index;
  Marks(neonsBtns, index, locked);
  if (!locked) SharedPref::Set(SharedPref::neons, index);
  // A flash still running would go on writing its steps to the same material and mix with the new
  // one. `neonIndex` is already set, because the new flash reads it after its first wait.
  if (neonCorot) StopCoroutine(neonCorot);
  neonCorot = StartCoroutine(NeonFlash());
}

void myCustomizer::ChangeHornSound(int index) {
  const bool locked = Choose(hornBtns, SharedPref::horns, index);
  hornIndex = index;
  Marks(hornBtns, index, locked);
  if (!locked) SharedPref::Set(SharedPref::horns, index);
}

Coroutine myCustomizer::NeonFlash() {
  co_await WaitForEndOfFrame();
  MenuManager* m = MenuManager::Instance;
  Ref<Material> glow = m ? m->carGlow : Ref<Material>();
  if (neonIndex < 0 || neonIndex >= static_cast<int>(neonColors.size())) co_return;
  const Color colour = neonColors[neonIndex];
  const Color off = Color::clear();
  auto set = [glow](Color c) {
    if (Material* g = glow.get()) g->color = c;
  };
  set(colour);
  // Together with the first set, the glow goes on, off, on, off, off, on: the doubled off makes
  // the second gap twice as long, and the last step leaves it lit. The material is looked up at
  // every step, so one that has gone is skipped.
  for (Color c : {off, colour, off, off, colour}) {
    co_await WaitForSeconds(kNeonStepSeconds);
    set(c);
  }
}

void myCustomizer::Check(std::vector<Ref<Button>>& btns, const std::string& pref) {
  for (size_t i = 0; i < btns.size(); ++i)
    if (Button* b = btns[i].get()) MenuUi::ShowPicture(b->gameObject(), kLockPicture, Locked(pref, static_cast<int>(i)));
}

// --- Unlocks.

void myCustomizer::Buy() {
  const int balance = SharedPref::Get(SharedPref::coin, 0);
  // A balance equal to the price is enough. The price is stored as paid before the counter is
  // updated and the item unlocked; with too few coins nothing is stored, and only the shake and
  // the sound answer.
  if (balance >= kItemPrice) {
    Services::Click();
    SharedPref::Set(SharedPref::coin, balance - kItemPrice);
    if (MenuManager* m = MenuManager::Instance) m->UpdateCoin(balance, balance - kItemPrice);
    ActualUnlock();
  } else {
    if (MenuManager* m = MenuManager::Instance)
      if (Button* b = buyBtn.get()) m->ShakeFromOut(MenuUi::AnimatorOf(b->gameObject()));
    if (SoundManager* s = Services::Sound()) s->NoMoney();
  }
}

void myCustomizer::Unlock() {
  Services::HideRewardPanel();
  Services::Click();
  // Without an ad service the item is unlocked straight away; otherwise the unlock waits for the
  // ad's callback.
  if (!Services::Ads()) {
    ActualUnlock();
    return;
  }
  Services::RewardedAd(Services::Guard(this, [](myCustomizer* c) { c->ActualUnlock(); }));
}

// The page and item are read when this runs, not when the ad was requested. The flag must be
// written before the Change call, which tests it: only then does that call hide the buttons, mark
// the item and store the selection. Check comes last to take the lock picture away.
void myCustomizer::ActualUnlock() {
  auto unlock = [](const std::string& kind, int item) { SharedPref::Set(kind + std::to_string(item), 1); };
  switch (indexo) {
    case 0:
      unlock(SharedPref::rims, rimindex);
      SharedPref::Set(SharedPref::rims, rimindex);
      ChangeRimModel(rimindex);
      Check(rimBtns, SharedPref::rims);
      break;
    case 1:
      unlock(SharedPref::neons, neonIndex);
      SharedPref::Set(SharedPref::neons, neonIndex);
      ChangeNeonColor(neonIndex);
      Check(neonsBtns, SharedPref::neons);
      break;
    case 2:
      unlock(SharedPref::windows, windowIndex);
      SharedPref::Set(SharedPref::windows, windowIndex);
      ChangeWindowColor(windowIndex);
      Check(windowsBtns, SharedPref::windows);
      break;
    case 3:
      unlock(SharedPref::horns, hornIndex);
      ChangeHornSound(hornIndex);
      Check(hornBtns, SharedPref::horns);
      break;
    default: break;
  }
}

// Undoes previews of locked items: with rim 2 stored and a locked rim 5 on show, the bus gets rim
// 2 back. Unlocked choices were stored when they were made, so they stay.
void myCustomizer::Save() {
  ChangeRimModel(SharedPref::Get(SharedPref::rims, 0));
  ChangeWindowColor(SharedPref::Get(SharedPref::windows, 0));
  ChangeNeonColor(SharedPref::Get(SharedPref::neons, 0));
  ChangeHornSound(SharedPref::Get(SharedPref::horns, 0));
  // The page number is passed by value, so a change of `indexo` during the wait does not alter
  // which page gets hidden.
  StartCoroutine(HidePageLater(indexo));
}

Coroutine myCustomizer::HidePageLater(int page) {
  co_await WaitForSeconds(kPageOutSeconds);
  MenuUi::Show(Page(page), false);
}

void myCustomizer::RimsSound() {
  if (SoundManager* s = Services::Sound()) s->TyreChange();
}

void myCustomizer::HornSound() {
  // Plays the previewed horn, so a locked one can be heard before it is bought.
  if (SoundManager* s = Services::Sound()) s->Horn(hornIndex);
}

void myCustomizer::NextPanel() {
  // Starts from the visible page and does nothing if none is shown. The last page leads out of
  // customisation to the mode selection.
  switch (ShownPage()) {
    case 0: EnableMenu(1); break;
    case 1:
      EnableMenu(2);
      Services::InterstitialIf("NeonBusCustimizationInterstitial");
      break;
    case 2: EnableMenu(3); break;
    case 3:
      Services::InterstitialIf("HornBusCustimizationInterstitial");
      if (MenuManager* m = MenuManager::Instance) m->EnableMenu(m->modeSelection.get());
      break;
    default: break;
  }
}

void myCustomizer::CustimizationBack() {
  MenuUi::Show(Page(indexo), false);
  // Set before the transition, so that its closing step works on page 0 and not on the page just
  // hidden. The next visit thus starts from the rims.
  indexo = 0;
  EnableMenu(0);
}
