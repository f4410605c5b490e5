// A small main-menu scene built in code for the menu tests: the controller with its
// 22 panels, coin bar, level buttons, garage (buses, scroll entries, spawn, bars,
// buttons), settings, profile pieces, characters, the customiser with its pages, the
// showroom camera and the reward pop-up; plus the services (loading screen, remote
// flags, analytics, ads, sound) on demand and frame helpers.
#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/analytics/FirebaseAnalyticsHandler.h"
#include "game/career/myRCCEdit.h"
#include "game/core/FirstRunHandOff.h"
#include "game/core/Loading.h"
#include "game/core/SharedPref.h"
#include "game/menu/MenuUi.h"
#include "runtime/render/SpritePicture.h"
#include "game/core/SoundManager.h"
#include "game/menu/CameraDrag.h"
#include "game/menu/EngineStartScript.h"
#include "game/menu/MenuCharacterAnimatorHandling.h"
#include "game/menu/MMReward.h"
#include "game/menu/MenuManager.h"
#include "game/menu/RotateCamWithTouch.h"
#include "game/menu/TextCount.h"
#include "game/menu/myCustomizer.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"
#include "tests/game/RemoteFlagsSupport.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/components/Animator.h"
#include "runtime/components/ShineEffect.h"
#include "runtime/core/Content.h"
#include "runtime/core/Random.h"
#include "runtime/core/Scene.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Material.h"
#include "runtime/store/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"
#include "runtime/vehicle/CarController.h"
#include "sdk/firebase/AnalyticsLog.h"
#include "tests/game/AdsTestSupport.h"

namespace menutest {

using namespace bw;

// "Level3": names and texts built with fmt (the literal + text form trips GCC 12 at -O2).
inline std::string Name(const char* prefix, long long i) { return fmt::format("{}{}", prefix, i); }

// A null parent puts the object at the top of the scene. An inactive one is switched off right
// after creation, so components the caller adds next land on an object that is already off.
inline GameObject* Child(const std::string& name, GameObject* parent, bool active = true) {
  GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
  if (!active) g->SetActive(false);
  return g;
}

// An object whose pictures are itself (picture 0) and `pictures - 1` children, then
// `texts` text children, in that order: the child order the menu addresses.
inline GameObject* Entry(const std::string& name, GameObject* parent, int pictures, int texts, bool active = true) {
  // Entry("Level0", p, 6, 4) gives Level0 with its own image, then Level0_pic1 to Level0_pic5,
  // then Level0_text0 to Level0_text3. Tests find these by position and sometimes by name, so
  // changing the order or the suffixes breaks them.
  GameObject* g = Child(name, parent, active);
  // With 0 pictures the object gets no image of its own and the loop below, which starts at 1,
  // adds none either.
  if (pictures > 0) g->AddComponent<Image>();
  for (int i = 1; i < pictures; ++i) Child(name + Name("_pic", i), g)->AddComponent<Image>();
  for (int i = 0; i < texts; ++i) Child(name + Name("_text", i), g)->AddComponent<Text>();
  return g;
}

// Positions count the object's own image first, then those below it, inactive ones included. An
// image child inserted ahead of others shifts the later positions, and at() rejects an index past
// the end instead of reading beyond it.
inline Image* Pic(GameObject* g, int i) { return g->GetComponentsInChildren<Image>(true).at(i); }
inline Text* Txt(GameObject* g, int i) { return g->GetComponentsInChildren<Text>(true).at(i); }
// Reads the picture's own switch, not whether its parents are on, so a selected mark can be
// checked while its panel is closed.
inline bool PicShown(GameObject* g, int i) { return Pic(g, i)->gameObject()->activeSelf(); }

// Tests read the "shake" flag from these animators, so each object expected to shake needs one.
inline Animator* WithAnimator(GameObject* g) { return g->AddComponent<Animator>(); }

// Everything the menu controller and the customiser refer to.
struct MenuRig {
  // Build reads these counts for its loops, so a test that wants a different size must change them
  // before calling it.
  int buses = 3, levels = 5, characters = 3;

  GameObject* root = nullptr;
  MenuManager* menu = nullptr;
  myCustomizer* custom = nullptr;
  RotateCamWithTouch* cam = nullptr;
  MMReward* popup = nullptr;
  std::map<std::string, GameObject*> panels;
  GameObject* canvas = nullptr;
  GameObject* coinBar = nullptr;
  Text* coinText = nullptr;
  Image* blocker = nullptr;
  std::vector<Button*> levelButtons;
  std::vector<GameObject*> busObjects;
  std::vector<GameObject*> scroll;
  GameObject* spawn = nullptr;
  Button *buy = nullptr, *adBuy = nullptr, *customize = nullptr, *next = nullptr;
  GameObject *locked = nullptr, *purchase = nullptr, *noCoin = nullptr;
  std::vector<Image*> bars;
  std::vector<Text*> barTexts;
  std::vector<Button*> graphics, controls;
  Slider *music = nullptr, *sound = nullptr;
  Button* freeCoins = nullptr;
  GameObject *spinEntry = nullptr, *storeEntry = nullptr, *storeBtn = nullptr, *card = nullptr;
  Material *window = nullptr, *glow = nullptr;
  std::vector<GameObject*> characterObjects;
  Button *charBuy = nullptr, *charSelect = nullptr, *charAd = nullptr;
  Text* charPrice = nullptr;
  GameObject *charToggle = nullptr, *charPanel = nullptr;
  std::vector<Button*> avatars, countries, genders, companies;
  InputField *nameBar = nullptr, *ageBar = nullptr;
  std::vector<GameObject*> pages;
  std::vector<Button*> tabs, rimBtns, neonBtns, windowBtns, hornBtns;
  Button *itemBuy = nullptr, *itemUnlock = nullptr;
  GameObject* popupPanel = nullptr;
  Text *popupTitle = nullptr, *popupBody = nullptr, *popupLabel = nullptr;
  Button* popupButton = nullptr;

  // Uses at(), so a misspelt name throws instead of quietly adding a null panel, which operator[]
  // would do.
  GameObject* panel(const std::string& n) { return panels.at(n); }

  // Builds the whole menu scene, awake (its first frame not yet run).
  void Build() {
    root = Child("Menu", nullptr, false);
    menu = root->AddComponent<MenuManager>();
    custom = root->AddComponent<myCustomizer>();
    canvas = Child("Canvas", root);
    menu->canvas = canvas;
    const char* names[] = {"namePanel", "avatarPanel", "countryPanel", "exitPanel", "mainMenu", "settingsPanel",
                           "garagePanel", "view360", "customizationPanel", "dailyRewardPanel", "weatherSelection",
                           "modeSelection", "careerLevelSelection", "spinPanel", "storePanel", "speedoPanel",
                           "companyPanel", "selectedPanel", "privacyPanel", "yourDataPanel", "welcomePanlel",
                           "licencePanel"};
    for (const char* n : names) panels[n] = Child(n, canvas, false);
    menu->namePanel = panel("namePanel");
    menu->avatarPanel = panel("avatarPanel");
    menu->countryPanel = panel("countryPanel");
    menu->exitPanel = panel("exitPanel");
    menu->mainMenu = panel("mainMenu");
    menu->settingsPanel = panel("settingsPanel");
    menu->garagePanel = panel("garagePanel");
    menu->view360 = panel("view360");
    menu->customizationPanel = panel("customizationPanel");
    menu->dailyRewardPanel = panel("dailyRewardPanel");
    menu->weatherSelection = panel("weatherSelection");
    menu->modeSelection = panel("modeSelection");
    menu->careerLevelSelection = panel("careerLevelSelection");
    menu->spinPanel = panel("spinPanel");
    menu->storePanel = panel("storePanel");
    menu->speedoPanel = panel("speedoPanel");
    menu->companyPanel = panel("companyPanel");
    menu->selectedPanel = panel("selectedPanel");
    menu->privacyPanel = panel("privacyPanel");
    menu->yourDataPanel = panel("yourDataPanel");
    menu->welcomePanlel = panel("welcomePanlel");
    menu->licencePanel = panel("licencePanel");

    GameObject* small = Child("smallPanel", canvas);
    Child("Button", small)->AddComponent<Button>();
    menu->smallPanel = small;
    blocker = Child("uiBlocker", canvas, false)->AddComponent<Image>();
    menu->uiBlocker = blocker;
    coinBar = Child("coinBar", canvas);
    GameObject* coin = Child("coinText", coinBar);
    coinText = coin->AddComponent<Text>();
    coin->AddComponent<TextCount>();
    menu->coinBar = coinBar;
    menu->coinText = coinText;

    for (int i = 0; i < levels; ++i) {
      GameObject* b = Entry(Name("Level", i), panel("careerLevelSelection"), 6, 4);
      b->AddComponent<ShineEffect>();
      levelButtons.push_back(b->AddComponent<Button>());
      menu->careerLevels.push_back(levelButtons.back());
    }

    GameObject* showroom = Child("Showroom", root);
    spawn = Child("Spawn", showroom);
    menu->spawn = spawn->transform();
    for (int i = 0; i < buses; ++i) {
      GameObject* bus = Child(Name("Bus", i), showroom, false);
      bus->transform()->SetLocalPosition({0, 0, -40});
      auto* rb = bus->AddComponent<Rigidbody>();
      rb->isKinematic = true;
      rb->useGravity = false;
      auto* ext = bus->AddComponent<myRCCEdit>();
      ext->doorAnim = WithAnimator(Child("Door", bus));
      for (int w = 0; w < 2; ++w) {
        GameObject* wheel = Child(Name("Wheel", w), bus);
        GameObject* rims = Child("Rims", wheel);
        for (int r = 0; r < 3; ++r) Child(Name("Rim", r), rims);
        ext->wheelParents.push_back(wheel->transform());
      }
      busObjects.push_back(bus);
      menu->Cars.push_back(bus);
      GameObject* e = Entry(Name("Entry", i), panel("garagePanel"), 5, 3);
      scroll.push_back(e);
      menu->carsScroll.push_back(e);
    }
    for (int k = 0; k < 5; ++k) {
      bars.push_back(Child(Name("Bar", k), panel("garagePanel"))->AddComponent<Image>());
      barTexts.push_back(Child(Name("BarText", k), panel("garagePanel"))->AddComponent<Text>());
      menu->specsUI.push_back(bars.back());
      menu->specsText.push_back(barTexts.back());
    }
    auto button = [&](const char* n, GameObject* parent) {
      GameObject* g = Child(n, parent);
      g->AddComponent<Image>();
      WithAnimator(g);
      return g->AddComponent<Button>();
    };
    buy = button("buy", panel("garagePanel"));
    Child("price", buy->gameObject())->AddComponent<Text>();
    adBuy = button("BusbuyAD", panel("garagePanel"));
    adBuy->gameObject()->SetActive(false);
    customize = button("customizeBtn", panel("garagePanel"));
    next = button("next", panel("garagePanel"));
    locked = Child("locked", panel("garagePanel"));
    purchase = Child("purchaseText", panel("garagePanel"), false);
    noCoin = Child("noCoinText", panel("garagePanel"), false);
    menu->buy = buy;
    menu->BusbuyAD = adBuy;
    menu->customizeBtn = customize;
    menu->next = next;
    menu->locked = locked;
    menu->purchaseText = purchase;
    menu->noCoinText = noCoin;

    for (int i = 0; i < 3; ++i) {
      GameObject* g = Entry(Name("Graphics", i), panel("settingsPanel"), 2, 0);
      graphics.push_back(g->AddComponent<Button>());
      menu->graphics.push_back(graphics.back());
      GameObject* c = Entry(Name("Controls", i), panel("settingsPanel"), 2, 0);
      controls.push_back(c->AddComponent<Button>());
      menu->controls.push_back(controls.back());
    }
    music = Child("musicSlider", panel("settingsPanel"))->AddComponent<Slider>();
    sound = Child("soundSlider", panel("settingsPanel"))->AddComponent<Slider>();
    menu->musicSlider = music;
    menu->soundSlider = sound;

    freeCoins = button("getfreeCoins", panel("mainMenu"));
    freeCoins->gameObject()->AddComponent<ShineEffect>();
    freeCoins->interactable = false;
    menu->getfreeCoins = freeCoins;
    spinEntry = Child("SpinBuuton", panel("mainMenu"));
    storeEntry = Child("StoreBuuton", panel("mainMenu"));
    storeBtn = Child("storeBtn", canvas);
    menu->SpinBuuton = spinEntry;
    menu->StoreBuuton = storeEntry;
    menu->storeBtn = storeBtn;
    card = Entry("cardParent", canvas, 2, 2);
    menu->cardParent = card;
    window = Material::Create("carWindow", Color::black(), root->transform());
    glow = Material::Create("carGlow", Color::black(), root->transform());
    menu->carWindow = window;
    menu->carGlow = glow;

    GameObject* rig = Child("CamRig", root, false);
    cam = rig->AddComponent<RotateCamWithTouch>();
    GameObject* pivot = Child("Pivot", rig);
    Child("Camera", pivot)->AddComponent<Camera>();
    cam->pivot = pivot->transform();
    cam->playerCar = spawn->transform();
    menu->camWithTouch = cam;
    custom->camWithTouch = cam;

    charToggle = Child("characterDataToggle", canvas);
    charPanel = Child("characterSelectionPanel", canvas, false);
    menu->characterDataToggle = charToggle;
    menu->characterSelectionPanel = charPanel;
    for (int i = 0; i < characters; ++i) {
      characterObjects.push_back(Child(Name("Character", i), showroom, i == 0));
      menu->characters.push_back(characterObjects.back());
    }
    menu->charactersPrices = {0, 1000, 3000};
    charPrice = Child("CharacterPointsText", charPanel)->AddComponent<Text>();
    charBuy = button("characterBuyBtn", charPanel);
    charSelect = button("characterSelectbtn", charPanel);
    charAd = button("cWatchAdToBuyBtn", charPanel);
    charAd->gameObject()->SetActive(false);
    menu->CharacterPointsText = charPrice;
    menu->characterBuyBtn = charBuy;
    menu->characterSelectbtn = charSelect;
    menu->cWatchAdToBuyBtn = charAd;

    // Profile.
    auto group = [&](const char* n, GameObject* parent, int count, int pictures, std::vector<Button*>& out,
                     std::vector<Ref<Button>>& field, const char* sprite, int spritePicture) {
      GameObject* g = Child(n, parent);
      WithAnimator(g);
      for (int i = 0; i < count; ++i) {
        GameObject* b = Entry(std::string(n) + std::to_string(i), g, pictures, 0);
        if (sprite) Pic(b, spritePicture)->sprite = sprite + std::to_string(i);
        out.push_back(b->AddComponent<Button>());
        field.push_back(out.back());
      }
    };
    group("Avatars", panel("avatarPanel"), 3, 3, avatars, menu->avatars, "avatar", 1);
    group("Countries", panel("countryPanel"), 3, 2, countries, menu->countries, "flag", 0);
    group("Genders", panel("namePanel"), 2, 2, genders, menu->genders, nullptr, 0);
    group("Companies", panel("companyPanel"), 3, 2, companies, menu->companies, "logo", 1);
    menu->mmAvatars = {"mm0", "mm1", "mm2"};
    menu->licAvatars = {"lic0", "lic1", "lic2"};
    auto field = [&](const char* n) {
      GameObject* g = Child(n, panel("namePanel"));
      WithAnimator(g);
      auto* f = g->AddComponent<InputField>();
      f->textComponent = Child("Text", g)->AddComponent<Text>();
      return f;
    };
    nameBar = field("nameBar");
    ageBar = field("ageBar");
    menu->nameBar = nameBar;
    menu->ageBar = ageBar;
    for (int i = 0; i < 14; ++i) Child(Name("pic", i), panel("licencePanel"))->AddComponent<Image>();
    for (int i = 0; i < 16; ++i) Child(Name("text", i), panel("licencePanel"))->AddComponent<Text>();
    for (int i = 0; i < 12; ++i) Child(Name("pic", i), panel("selectedPanel"))->AddComponent<Image>();

    // Customisation pages: tabs (picture 2 = selected), items (1 = lock, 2 = selected).
    for (int p = 0; p < 4; ++p) {
      GameObject* page = Child(Name("Page", p), panel("customizationPanel"), false);
      WithAnimator(page);
      pages.push_back(page);
      custom->panels.push_back(page);
      GameObject* tab = Entry(Name("Tab", p), panel("customizationPanel"), 3, 0);
      tabs.push_back(tab->AddComponent<Button>());
      custom->optionBtns.push_back(tabs.back());
    }
    auto items = [&](const char* n, GameObject* page, std::vector<Button*>& out, std::vector<Ref<Button>>& fieldList) {
      for (int i = 0; i < 4; ++i) {
        GameObject* b = Entry(std::string(n) + std::to_string(i), page, 3, 0);
        out.push_back(b->AddComponent<Button>());
        fieldList.push_back(out.back());
      }
    };
    items("Rim", pages[0], rimBtns, custom->rimBtns);
    items("Neon", pages[1], neonBtns, custom->neonsBtns);
    items("Window", pages[2], windowBtns, custom->windowsBtns);
    items("Horn", pages[3], hornBtns, custom->hornBtns);
    custom->windowColors = {{0.1f, 0.1f, 0.1f, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    custom->neonColors = {{1, 1, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}};
    itemBuy = button("itemBuy", panel("customizationPanel"));
    itemUnlock = button("itemUnlock", panel("customizationPanel"));
    itemUnlock->gameObject()->SetActive(false);
    custom->buyBtn = itemBuy;
    custom->unlockBtn = itemUnlock;

    // The reward pop-up.
    GameObject* pop = Child("MMReward", root);
    popup = pop->AddComponent<MMReward>();
    popupPanel = Child("panel", pop, false);
    popupTitle = Child("title", popupPanel)->AddComponent<Text>();
    popupBody = Child("body", popupPanel)->AddComponent<Text>();
    GameObject* claim = Child("claim", popupPanel);
    claim->AddComponent<Image>();
    popupButton = claim->AddComponent<Button>();
    popupLabel = Child("label", claim)->AddComponent<Text>();
    popup->panel = popupPanel;
    popup->titleTxt = popupTitle;
    popup->bodyTxt = popupBody;
    popup->claimBtn = popupButton;

    root->SetActive(true);  // everything exists: wakes the whole menu in hierarchy order
  }
};

struct MenuTest : bwtest::AdsGameTest {
  MenuRig rig;
  std::vector<int> loads;  // build indices the scene registry was asked to build

  void SetUp() override {
    AdsGameTest::SetUp();
    Random::InitState(20240611);
  }

  static void Step(int n = 1) { Frames(n); }
  // Time is counted at 60 frames a second: 0.6 becomes 36 frames and 2.9 becomes 174. Rounding
  // keeps a product that lands a hair low from losing a frame.
  static void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  template <class F>
  static bool StepUntil(F done, double maxSeconds) {
    // Tests the condition before stepping, so one that already holds costs no frame.
    for (double t = 0; t < maxSeconds; t += 1.0 / 60) {
      if (done()) return true;
      Step();
    }
    // A last look, because the final step may have made the condition true. With maxSeconds at 0
    // this is the sole check.
    return done();
  }

  // The remote store answering these values (idle: no start-up fetch).
  static void RemoteFlags(const std::vector<std::pair<std::string, std::string>>& values) { UseRemoteFlags(values); }
  static void Analytics() {
    GameObject::Create("Analytics")->AddComponent<FirebaseAnalyticsHandler>()->InitializeFirebase_Analytics();
  }
  static std::vector<std::string> EventNames() {
    // Keeps the log's order and repeats, and drops records from other services.
    std::vector<std::string> out;
    for (auto& r : sdk::AnalyticsLog::Get().Records())
      if (r.service == "firebase") out.push_back(r.name);
    return out;
  }
  static int EventCount(const std::string& name) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise, so an event logged twice counts as 2.
    for (auto& e : EventNames()) n += e == name;
    return n;
  }
  // The loading screen with its panels, its splash wait stopped.
  static Loading* MakeLoading() {
    GameObject* root = GameObject::Create("Loading");
    // Off until its fields are wired, for the same reason as the menu root.
    root->SetActive(false);
    GameObject* longPanel = Child("longPanel", root, false);
    GameObject* shortPanel = Child("shortPanel", root, false);
    GameObject* reward = Child("RewardPanel", root, false);
    GameObject* agree = Child("RewardAgreeButton", reward);
    agree->AddComponent<Image>();
    auto* l = root->AddComponent<Loading>();
    l->longPanel = longPanel;
    // This field takes the panel's Image, whereas longPanel takes the object, so the image has to
    // be added here.
    l->shortPanel = shortPanel->AddComponent<Image>();
    l->RewardPanel = reward;
    l->RewardAgreeButton = agree->AddComponent<Button>();
    root->SetActive(true);
    // Run a frame before stopping the coroutines; stopping them first would miss any that start
    // during that frame.
    Step();
    l->StopAllCoroutines();
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(Loading::instance, l);
    return l;
  }
  // Ad rig with everything loaded.
  void MakeAds() {
    // This is the ad fixture's inherited Build, not rig.Build, so a test that needs the menu must
    // still call BuildMenu.
    Build();
    Advance(1);
  }
  // Scenes 2, 3, 4 registered empty; a load is recorded in `loads`.
  void RegisterLevelScenes() {
    for (int i : {2, 3, 4})
      SceneManager::Register(i, Name("Scene", i), [this, i](std::string*) {
        // Records the index and reports success without creating anything. Loads are kept in
        // order, so a first-run player sent into level 1 leaves {2}.
        loads.push_back(i);
        return true;
      });
  }
  // The menu scene with its first frame run.
  void BuildMenu() {
    // Stored values meant to be seen at start must be set before this call; the card, for one, is
    // filled as the menu starts.
    rig.Build();
    Step();
  }
  // A store without a coin entry reads as 0.
  static int Coins() { return SharedPref::Get(SharedPref::coin, 0); }
  static void SetCoins(int c) { SharedPref::Set(SharedPref::coin, c); }
  // Presses the reward pop-up's button.
  void Claim() { rig.popupButton->Press(); }
};

}  // namespace menutest
