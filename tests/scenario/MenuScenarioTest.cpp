// The main menu through the real binary: the first run from the splash to career level
// 1 (intro skipped, dashboard, welcome, your data, name, avatar, country, licence), that
// level played to its end and the return to the name panel, a second launch, and the typical road into a career level and
// back with the coin balance checked at each step.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "BuswayProcess.h"
#include "CareerPlay.h"

using namespace scenario;

namespace {

const std::string kPanels = "MenuCanvas/Panels/";
const std::string kIntro = "IntroCutScene";
const std::string kSkip = "IntroCutScene/IntroCanvas/SkipButton";
const std::string kLongPanel = "Loading/Canvas/longPanel";
const std::string kRewardAsk = "Loading/Canvas/RewardPanel";
const std::string kRewardAgree = "Loading/Canvas/RewardPanel/Dialog/RewardAgreeButton";
const std::string kLicence = "MenuCanvas/Panels/licencePanel/Card/Licence/";
const std::string kCard = "MenuCanvas/cardParent/";
const std::string kBlocker = "MenuCanvas/uiBlocker";
constexpr int kMenuScene = 1, kCareerScene = 2;

std::string Panel(const std::string& name) { return kPanels + name; }

// Drives one control session: every wait runs frames in short steps and finishes the
// full-screen ads that the default remote configuration shows on the way (an
// interstitial is closed, a rewarded ad is watched to its end), as a player would.
class Menu {
 public:
  explicit Menu(ControlSession& s) : s_(s) {}

  json Send(const json& request) {
    json r = s_.Send(request);
    EXPECT_TRUE(r.value("ok", false)) << request.dump() << " -> " << r.dump();
    return r;
  }

  void Settle(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kStep) {
      json a = s_.Send({{"cmd", "advance"}, {"seconds", kStep}});
      ASSERT_TRUE(a.value("ok", false)) << a.dump() << "\n" << s_.stderrText();
      FinishAd();
    }
  }

  // Finishes the full-screen ad on screen, if any; true when there was one.
  bool FinishAd() {
    json ads = s_.Send({{"cmd", "ads"}});
    if (!ads.value("ok", false) || ads["fullscreen"].is_null()) return false;
    std::string action = ads["fullscreen"].value("kind", "") == "rewarded" ? "reward" : "close";
    s_.Send({{"cmd", "ad"}, {"action", action}});
    ++adsFinished;
    return true;
  }

  bool Active(const std::string& path) {
    json f = s_.Send({{"cmd", "find"}, {"path", path}});
    return f.value("ok", false) && f.value("activeInHierarchy", false);
  }

  // Settles until the object at `path` is shown and the menu's transition has ended
  // (its touch blocker is down again); false after `timeout` seconds.
  bool WaitShown(const std::string& path, double timeout = 15) {
    for (double t = 0; t <= timeout; t += kStep) {
      if (Active(path)) {
        for (double u = 0; u < 3 && Active(kBlocker); u += kStep) Settle(kStep);
        return true;
      }
      Settle(kStep);
    }
    return false;
  }

  bool WaitScene(int index, double timeout = 20) {
    for (double t = 0; t <= timeout; t += kStep) {
      if (SceneIndex() == index) return true;
      Settle(kStep);
    }
    return false;
  }

  // Waits for the scene and for its loading curtain to lift.
  bool WaitSceneReady(int index, double timeout = 30) {
    if (!WaitScene(index, timeout)) return false;
    for (double t = 0; t <= timeout; t += kStep) {
      if (!Active(kLongPanel)) return true;
      Settle(kStep);
    }
    return false;
  }

  int SceneIndex() { return Send({{"cmd", "state"}})["scene"]["index"].get<int>(); }

  std::string Text(const std::string& path) {
    json f = Send({{"cmd", "find"}, {"path", path}});
    return f.value("text", std::string("<no text>"));
  }

  json Pref(const std::string& key) {
    json p = Send({{"cmd", "prefs"}})["prefs"];
    return p.contains(key) ? p[key]["value"] : json();
  }

  int Coins() {
    json c = Pref("Coin");
    return c.is_number_integer() ? c.get<int>() : -1;
  }

  void SetInt(const std::string& key, int value) {
    Send({{"cmd", "setpref"}, {"key", key}, {"type", "int"}, {"value", value}});
  }
  void SetText(const std::string& key, const std::string& value) {
    Send({{"cmd", "setpref"}, {"key", key}, {"type", "text"}, {"value", value}});
  }

  // Clicks the button bound to Class.Operation (with that argument) as a finger would.
  json Press(const std::string& target, const json& arg = json()) {
    json req = {{"cmd", "press"}, {"target", target}};
    if (!arg.is_null()) req["arg"] = arg;
    return Send(req);
  }

  json Get(const std::string& target) { return Send({{"cmd", "get"}, {"target", target}})["value"]; }

  bool EventLogged(const std::string& name) {
    json all = Send({{"cmd", "events"}})["events"];
    for (const json& e : all)
      if (e.value("name", "") == name) return true;
    ADD_FAILURE() << "no event '" << name << "' among " << all.dump().substr(0, 3000);
    return false;
  }

  // The remote configuration (which decides the ads on the way) and analytics start on
  // worker threads in real time, which the virtual clock outruns: step single frames
  // until both are up, a few seconds of wall time at most.
  bool WaitServices() {
    for (int i = 0; i < 400; ++i) {
      if (Get("FirebaseRemoteConfigHandler.initialized") == true && Get("FirebaseAnalyticsHandler.isInitialized") == true)
        return true;
      s_.Send({{"cmd", "frames"}, {"count", 1}});
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // From the splash to the dashboard: the menu loads, its curtain lifts, the intro
  // starts and is skipped.
  void SkipIntro() {
    ASSERT_TRUE(WaitServices()) << s_.stderrText();
    ASSERT_TRUE(WaitScene(kMenuScene, 12));
    // The menu prepares behind its loading curtain (at least 5 s); the intro waits for it.
    Settle(0.5);
    ASSERT_TRUE(Active(kLongPanel));
    for (double t = 0; t < 10 && Active(kLongPanel); t += kStep) Settle(kStep);
    ASSERT_FALSE(Active(kLongPanel));
    ASSERT_TRUE(Active(kIntro)) << "the intro plays on the first menu visit of a launch";
    Send({{"cmd", "click"}, {"path", kSkip}});
  }

  // Presses the button bound to `target` once nothing covers it any more (a curtain or
  // an ad's countdown screen); false after `timeout` seconds.
  bool PressWhenFree(const std::string& target, double timeout = 15) {
    for (double t = 0; t <= timeout; t += kStep) {
      if (s_.Send({{"cmd", "press"}, {"target", target}}).value("ok", false)) return true;
      Settle(kStep);
    }
    ADD_FAILURE() << target << " stayed covered: " << s_.Send({{"cmd", "press"}, {"target", target}}).dump();
    return false;
  }

  // Plays the career level on screen as a player would, with the test driver at the
  // wheel: opens the doors at the stops, pays a fine at a red light and refills an
  // empty tank, until the complete panel shows (false, with why, after `maxSeconds`).
  bool PlayLevel(double maxSeconds, std::string* why) {
    json ap = s_.Send({{"cmd", "autopilot"}, {"enabled", true}});
    if (!ap.value("ok", false)) {
      *why = "autopilot refused: " + ap.dump();
      return false;
    }
    const std::string hud = "HUD/myCanvas/";
    for (double t = 0; t < maxSeconds; t += 0.5) {
      Settle(0.5);
      if (Active("HUD/completePanel")) return true;
      // A button under a flash curtain cannot be pressed yet: the next round retries.
      if (Active(hud + "openDoor")) s_.Send({{"cmd", "press"}, {"target", "LevelManager.OpenDoor"}});
      // A first-run player has 500 coins: once they are spent, the ad buttons pay.
      const bool cash = Coins() >= kPrice;
      if (Active(hud + "payFineBtn"))
        s_.Send({{"cmd", "press"}, {"target", cash ? "GameplayManager.PayWithCash" : "GameplayManager.ViolationAd"}});
      if (Active(hud + "refillBtn")) {
        if (cash) s_.Send({{"cmd", "press"}, {"target", "GameplayManager.DoRefill"}});
        else s_.Send({{"cmd", "click"}, {"path", hud + "refillBtn/Dialog/RefillAd"}});
      }
    }
    *why = "not completed after " + std::to_string(maxSeconds) + " s: " + s_.Send({{"cmd", "vehicle"}}).dump() +
           "\nHUD: " + s_.Send({{"cmd", "find"}, {"path", "HUD/myCanvas"}}).dump();
    return false;
  }

  // The multi-colour picture an image shows ("" for none).
  std::string PictureOf(const std::string& path) {
    json v = s_.Send({{"cmd", "get"}, {"target", "SpritePicture.picture"}, {"path", path}});
    return v.value("ok", false) ? v["value"].get<std::string>() : std::string();
  }

  // What an image shows: its sprite and colour, then each shown layer's.
  std::vector<json> Look(const std::string& path) {
    std::vector<json> out;
    for (int k = 0;; ++k) {
      std::string at = k == 0 ? path : path + "/PictureLayer" + std::to_string(k);
      json f = s_.Send({{"cmd", "find"}, {"path", at}});
      if (!f.value("ok", false)) break;
      if (k > 0 && !f.value("active", false)) continue;
      json sprite = s_.Send({{"cmd", "get"}, {"target", "Image.sprite"}, {"path", at}});
      out.push_back({sprite.value("value", json()), f.value("color", json())});
    }
    return out;
  }

  int adsFinished = 0;

 private:
  static constexpr double kStep = 0.25;
  static constexpr int kPrice = 500;  // a fine or a refill, in coins
  ControlSession& s_;
};

// The profile every test after the first run starts from.
void StoreProfile(Menu& m) {
  m.SetInt("FirstRun", 1);
  m.SetText("Name", "Ana");
  m.SetText("Age", "27");
  m.SetInt("Gender", 0);
  m.SetInt("Avatar", 2);
  m.SetInt("Country", 1);
}

// Up to the main menu of a launch whose first run is over.
void OpenMainMenu(Menu& m) {
  m.SkipIntro();
  ASSERT_TRUE(m.WaitShown(Panel("speedoPanel")));
  m.Press("SpeedoPanel.StartBus");
  ASSERT_TRUE(m.WaitShown(Panel("mainMenu"), 20));
  m.Settle(1);  // the panel's grow-in, after which touches are free again
}

// From the main menu into a career level by the mode, clear weather and level buttons.
void StartCareerLevel(Menu& m, int levelButton) {
  m.Press("MenuManager.EnableMenu", Panel("modeSelection"));
  ASSERT_TRUE(m.WaitShown(Panel("modeSelection")));
  m.Settle(0.5);
  m.Press("MenuManager.ModeNext", 0);
  ASSERT_TRUE(m.WaitShown(Panel("weatherSelection")));
  m.Settle(0.5);
  m.Press("MenuManager.WeatherSelect", 0);
  ASSERT_TRUE(m.WaitShown(Panel("careerLevelSelection")));
  m.Settle(0.5);
  m.Press("MenuManager.LevelSelect", levelButton);
  ASSERT_TRUE(m.WaitSceneReady(kCareerScene));
}

// The name panel is up: save name, avatar and country; the licence then hands over to
// the daily reward (the first run is over), not to a level.
void WalkProfileToTheDailyReward(Menu& m) {
  m.Press("MenuManager.NameSave");
  ASSERT_TRUE(m.WaitShown(Panel("avatarPanel")));
  m.Settle(0.5);
  m.Press("MenuManager.AvatarSave");
  ASSERT_TRUE(m.WaitShown(Panel("countryPanel")));
  m.Settle(0.5);
  m.Press("MenuManager.CountrySave");
  ASSERT_TRUE(m.WaitShown(Panel("licencePanel")));
  ASSERT_TRUE(m.WaitShown(Panel("dailyRewardPanel"), 6));
  EXPECT_EQ(m.SceneIndex(), kMenuScene);
}

// After the walk: the next visit of the launch opens the main menu ("garage" is reset at
// level start), here by a level and the pause menu's main-menu button.
void NextVisitOpensTheMainMenu(Menu& m, int levelButton) {
  m.Settle(0.5);
  m.Press("MenuManager.EnableMenu", Panel("mainMenu"));
  ASSERT_TRUE(m.WaitShown(Panel("mainMenu")));
  m.Settle(0.5);
  ASSERT_NO_FATAL_FAILURE(StartCareerLevel(m, levelButton));
  EXPECT_EQ(m.Pref("garage"), 0);
  m.Send({{"cmd", "invoke"}, {"target", "GameplayManager.mainmenu"}, {"args", json::array()}});
  ASSERT_TRUE(m.WaitScene(kMenuScene));
  ASSERT_TRUE(m.WaitShown(Panel("mainMenu"), 15));
  EXPECT_FALSE(m.Active(Panel("namePanel")));
}

}  // namespace

TEST(MenuScenario, FirstRunGoesFromTheIntroThroughTheProfileIntoCareerLevelOneAndBackToTheNamePanel) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  ASSERT_TRUE(s.running());
  Menu m(s);
  m.SkipIntro();
  // A skip raises the 5-second curtain and ends on the dashboard.
  m.Settle(0.25);
  EXPECT_TRUE(m.Active(kLongPanel));
  ASSERT_TRUE(m.WaitShown(Panel("speedoPanel"), 10));
  EXPECT_TRUE(m.EventLogged("MAIN MENU INTRO CUTSCENE SKIP"));
  // ... and shows no end-of-intro interstitial.
  for (const json& unit : m.Send({{"cmd", "ads"}})["networks"]["max"]["units"]) {
    if (unit["kind"] == "interstitial") {
      EXPECT_EQ(unit["shows"], 0) << unit.dump();
    }
  }
  EXPECT_FALSE(m.Active(kIntro));
  EXPECT_EQ(m.Pref("introShown"), 1);
  EXPECT_EQ(m.Coins(), 500);

  m.Press("SpeedoPanel.StartBus");
  ASSERT_TRUE(m.WaitShown(Panel("welcomePanlel"), 8));
  ASSERT_TRUE(m.WaitShown(Panel("yourDataPanel"), 5));
  // The default profile is written for a first run.
  EXPECT_EQ(m.Pref("Name"), "PlayerName");
  EXPECT_EQ(m.Pref("Age"), "0");
  EXPECT_EQ(m.Pref("Gender"), 1);
  EXPECT_EQ(m.Pref("Avatar"), 0);
  EXPECT_EQ(m.Pref("Country"), 0);
  EXPECT_EQ(m.Pref("Company"), 0);
  m.Settle(0.5);

  m.Press("MenuManager.EnableMenu", Panel("namePanel"));
  ASSERT_TRUE(m.WaitShown(Panel("namePanel")));
  m.Settle(0.5);
  const std::string fields = Panel("namePanel") + "/Card/Fields/";
  EXPECT_EQ(m.Text(fields + "nameBar"), "PlayerName");
  EXPECT_EQ(m.Text(fields + "ageBar"), "0");
  EXPECT_TRUE(m.Active(Panel("namePanel") + "/Card/Genders/Gender1/Selected"));
  m.Send({{"cmd", "type"}, {"path", fields + "nameBar"}, {"text", "Ana Lúcia"}});
  m.Send({{"cmd", "type"}, {"path", fields + "ageBar"}, {"text", "27"}});
  m.Press("MenuManager.GenderSelection", 0);
  m.Press("MenuManager.NameSave");
  ASSERT_TRUE(m.WaitShown(Panel("avatarPanel")));
  EXPECT_EQ(m.Pref("Name"), "Ana Lúcia");
  EXPECT_EQ(m.Pref("Age"), "27");
  EXPECT_EQ(m.Pref("Gender"), 0);
  m.Settle(0.5);

  m.Press("MenuManager.AvatarSelection", 3);
  m.Press("MenuManager.AvatarSave");
  ASSERT_TRUE(m.WaitShown(Panel("countryPanel")));
  m.Settle(0.5);
  m.Press("MenuManager.CountrySelection", 2);
  m.Press("MenuManager.CountrySave");
  m.Settle(1);
  ASSERT_TRUE(m.Active(Panel("licencePanel")));
  EXPECT_EQ(m.Text(kLicence + "Name"), "Ana Lúcia");
  EXPECT_EQ(m.Text(kLicence + "Age"), "27");
  EXPECT_EQ(m.Text(kLicence + "Gender"), "Female");
  EXPECT_TRUE(std::regex_match(m.Text(kLicence + "Number"), std::regex(R"(\d{8}-\d{6})")))
      << m.Text(kLicence + "Number");
  // The licence and the player card show the chosen avatar and country.
  // Avatar 3 is the friendly driver, country 2 Vietnam: the very pictures of the chosen
  // entries, colours and all.
  EXPECT_EQ(m.PictureOf(kLicence + "Photo"), "avatar:friendly");
  EXPECT_EQ(m.PictureOf(kCard + "Avatar"), "avatar:friendly");
  EXPECT_EQ(m.PictureOf(kLicence + "Flag"), "flag:vn");
  const std::string chosenFlag = Panel("countryPanel") + "/Card/Countries/Country2";
  EXPECT_EQ(m.Look(kLicence + "Flag"), m.Look(chosenFlag));
  EXPECT_EQ(m.Look(kCard + "Avatar"), m.Look(Panel("avatarPanel") + "/Card/Avatars/Avatar3/Portrait"));
  EXPECT_GE(m.Look(kLicence + "Flag").size(), 2u) << "a red field and a yellow star";
  EXPECT_EQ(m.Text(kCard + "Name"), "Ana Lúcia");
  EXPECT_EQ(m.Text(kCard + "Age"), "27");

  // 4 s after the licence was filled the first career level starts: level 1, not 0.
  m.Settle(2.5);
  EXPECT_EQ(m.SceneIndex(), kMenuScene);
  EXPECT_TRUE(m.Active(Panel("licencePanel")));
  ASSERT_TRUE(m.WaitScene(kCareerScene, 3));
  EXPECT_EQ(m.Pref("Level"), 1);
  EXPECT_EQ(m.Pref("FirstRun"), 1);
  EXPECT_TRUE(m.EventLogged("USER ENTERD IN CAREER LEVEL MODE GAMEPLAY"));
  ASSERT_TRUE(m.WaitSceneReady(kCareerScene));
  EXPECT_EQ(m.Coins(), 500);
  EXPECT_EQ(m.Pref("garage"), 0) << "reset as the level starts";

  // The player drives level 1 to its terminal and presses next: the first run ends on
  // the name panel, and nothing but the game itself has touched "garage".
  std::string failure;
  ASSERT_TRUE(m.PlayLevel(900, &failure)) << failure;
  EXPECT_EQ(m.Pref("0Level1"), 2) << "completed";
  EXPECT_TRUE(m.EventLogged("STARTED LEVEL2"));
  EXPECT_TRUE(m.EventLogged("LEVEL COMPLETE"));
  // The level-complete interstitial covers the screen for a while first.
  ASSERT_TRUE(m.PressWhenFree("GameplayManager.next"));
  ASSERT_TRUE(m.WaitScene(kMenuScene));
  EXPECT_EQ(m.Pref("garage"), 1);
  EXPECT_EQ(m.Pref("Level"), 2);
  ASSERT_TRUE(m.WaitShown(Panel("namePanel"), 15));
  EXPECT_FALSE(m.Active(kIntro)) << "the intro plays once per launch";
  EXPECT_FALSE(m.Active(Panel("mainMenu")));
  m.Settle(0.5);
  EXPECT_EQ(m.Text(fields + "nameBar"), "Ana Lúcia");
  ASSERT_NO_FATAL_FAILURE(WalkProfileToTheDailyReward(m));
  // From then on a return to the menu opens the main menu.
  ASSERT_NO_FATAL_FAILURE(NextVisitOpensTheMainMenu(m, 2));
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}

// "garage" = 1 alone (what the first-run level's next button leaves behind) opens the
// name panel on any return to the menu, here by the pause menu's main-menu button; the
// intro is not replayed, the profile is walked again, and the visit after that opens the
// main menu.
TEST(MenuScenario, ReturningWithGarageSetOpensTheNamePanelAndLaterTheMainMenu) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  Menu m(s);
  StoreProfile(m);
  OpenMainMenu(m);

  ASSERT_NO_FATAL_FAILURE(StartCareerLevel(m, 0));

  m.SetInt("garage", 1);
  m.Send({{"cmd", "invoke"}, {"target", "GameplayManager.mainmenu"}, {"args", json::array()}});
  ASSERT_TRUE(m.WaitScene(kMenuScene));
  ASSERT_TRUE(m.WaitShown(Panel("namePanel"), 15));
  EXPECT_FALSE(m.Active(kIntro)) << "the intro plays once per launch";
  EXPECT_FALSE(m.Active(Panel("speedoPanel")));
  m.Settle(0.5);
  EXPECT_EQ(m.Text(Panel("namePanel") + "/Card/Fields/nameBar"), "Ana");
  ASSERT_NO_FATAL_FAILURE(WalkProfileToTheDailyReward(m));
  ASSERT_NO_FATAL_FAILURE(NextVisitOpensTheMainMenu(m, 0));
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}

// A second launch keeps the coins and the profile, plays the intro again (once per
// launch) and goes from the dashboard straight to the main menu.
TEST(MenuScenario, SecondLaunchKeepsTheProfileAndGoesFromTheDashboardToTheMainMenu) {
  TempDir data;
  {
    ControlSession first({"--data-dir", data.path()});
    Menu m(first);
    StoreProfile(m);
    m.SetInt("Coin", 1234);
    m.Settle(1);
    ASSERT_EQ(first.Quit(), 0) << first.stderrText();
  }
  ControlSession s({"--data-dir", data.path()});
  Menu m(s);
  m.Settle(0.5);
  EXPECT_EQ(m.Pref("introShown"), 0) << "reset at every app start";
  OpenMainMenu(m);
  EXPECT_FALSE(m.Active(Panel("yourDataPanel")));
  EXPECT_EQ(m.Coins(), 1234);
  EXPECT_EQ(m.Text("MenuCanvas/coinBar/coinText"), "1234");
  EXPECT_TRUE(m.Active("MenuCanvas/cardParent"));
  // The card shows the stored profile, not the scene's placeholder.
  EXPECT_EQ(m.Text(kCard + "Name"), "Ana");
  EXPECT_EQ(m.Text(kCard + "Age"), "27");
  EXPECT_EQ(m.PictureOf(kCard + "Avatar"), "avatar:star");
  // The profile shortcut works once the first run is over.
  json edit = s.Send({{"cmd", "find"}, {"path", Panel("mainMenu") + "/smallPanel/EditProfile"}});
  EXPECT_EQ(edit["interactable"], true) << edit.dump();
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}

// The typical road: career, a weather (one paid for with an ad), a level, its
// completion, the next level, the main menu; the balance is checked at every step.
TEST(MenuScenario, TypicalRoadThroughACareerLevelAndBackWithTheCoinsAtEachStep) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  Menu m(s);
  StoreProfile(m);
  OpenMainMenu(m);
  ASSERT_EQ(m.Coins(), 500);
  EXPECT_EQ(m.Text("MenuCanvas/coinBar/coinText"), "500");

  m.Press("MenuManager.EnableMenu", Panel("modeSelection"));
  ASSERT_TRUE(m.WaitShown(Panel("modeSelection")));
  m.Settle(0.5);
  m.Press("MenuManager.ModeNext", 0);
  ASSERT_TRUE(m.WaitShown(Panel("weatherSelection")));
  m.Settle(0.5);
  EXPECT_EQ(m.Coins(), 500);

  // A rewarded weather: nothing is stored until the ad has paid out.
  m.Press("MenuManager.WeatherSelect", 2);
  ASSERT_TRUE(m.WaitShown(kRewardAsk, 2));
  EXPECT_TRUE(m.Pref("Weather").is_null() || m.Pref("Weather") == 0);
  m.Send({{"cmd", "click"}, {"path", kRewardAgree}});
  ASSERT_TRUE(m.WaitShown(Panel("careerLevelSelection"), 20));
  EXPECT_EQ(m.Pref("Weather"), 2);
  EXPECT_FALSE(m.Active(kRewardAsk));
  m.Settle(0.5);
  EXPECT_EQ(m.Coins(), 500);

  // The level list: level 1 open, the others locked, each showing its listed reward.
  const std::string levels = Panel("careerLevelSelection") + "/Card/Levels/";
  EXPECT_EQ(s.Send({{"cmd", "find"}, {"path", levels + "Level0"}})["interactable"], true);
  EXPECT_EQ(s.Send({{"cmd", "find"}, {"path", levels + "Level1"}})["interactable"], false);
  EXPECT_TRUE(m.Active(levels + "Level1/Lock"));
  EXPECT_EQ(m.Text(levels + "Level1/Reward"), "     REWARD   300-1199");  // what the second level pays

  m.Press("MenuManager.LevelSelect", 0);
  ASSERT_TRUE(m.WaitSceneReady(kCareerScene));
  EXPECT_EQ(m.Pref("Level"), 0);
  EXPECT_EQ(m.Coins(), 500);

  // The level script's last act at the terminal: the completion pays level x 100 + 100
  // plus 100 to 999 coins and unlocks the next level. (The headless test driver does
  // not yet bring the bus round a whole route, so the test calls it directly.)
  m.Send({{"cmd", "invoke"}, {"target", "GameplayManager.CompleteFun"}, {"args", {0}}});
  m.Settle(1);
  int afterLevel = m.Coins();
  EXPECT_GE(afterLevel, 500 + 100 + 100);
  EXPECT_LE(afterLevel, 500 + 100 + 999);
  EXPECT_EQ(m.Pref("0Level0"), 2);
  EXPECT_EQ(m.Pref("0Level1"), 1);
  EXPECT_TRUE(m.EventLogged("LEVEL COMPLETE"));

  m.Send({{"cmd", "invoke"}, {"target", "GameplayManager.next"}, {"args", json::array()}});
  m.Settle(1);
  ASSERT_TRUE(m.WaitSceneReady(kCareerScene));
  EXPECT_EQ(m.Pref("Level"), 1);
  EXPECT_EQ(m.Coins(), afterLevel);

  m.Send({{"cmd", "invoke"}, {"target", "GameplayManager.mainmenu"}, {"args", json::array()}});
  ASSERT_TRUE(m.WaitScene(kMenuScene));
  ASSERT_TRUE(m.WaitShown(Panel("mainMenu"), 15));
  EXPECT_FALSE(m.Active(kIntro));
  m.Settle(0.5);
  EXPECT_EQ(m.Coins(), afterLevel);
  EXPECT_EQ(m.Text("MenuCanvas/coinBar/coinText"), std::to_string(afterLevel));

  // Back in the level list: level 1 completed, level 2 open.
  m.Press("MenuManager.EnableMenu", Panel("modeSelection"));
  ASSERT_TRUE(m.WaitShown(Panel("modeSelection")));
  m.Settle(0.5);
  m.Press("MenuManager.ModeNext", 0);
  ASSERT_TRUE(m.WaitShown(Panel("weatherSelection")));
  m.Settle(0.5);
  m.Press("MenuManager.WeatherSelect", 0);
  ASSERT_TRUE(m.WaitShown(Panel("careerLevelSelection")));
  EXPECT_TRUE(m.Active(levels + "Level0/Completed"));
  EXPECT_FALSE(m.Active(levels + "Level0/Lock"));
  EXPECT_TRUE(m.Active(levels + "Level1/Unlocked"));
  EXPECT_FALSE(m.Active(levels + "Level1/Lock"));
  EXPECT_EQ(m.Coins(), afterLevel);
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}

// Volumes saved in the settings survive the menu's next entry, a relaunch and the pause
// menu of a level (whose sliders store both volumes whenever one of them moves).
TEST(MenuScenario, SavedVolumesSurviveTheMenuARelaunchAndThePauseMenu) {
  TempDir data;
  const std::string settings = Panel("settingsPanel");
  auto volume = [](Menu& m, const char* key) { return m.Pref(key).is_number() ? m.Pref(key).get<float>() : -1.0f; };
  {
    ControlSession s({"--data-dir", data.path()});
    Menu m(s);
    StoreProfile(m);
    OpenMainMenu(m);
    m.Press("MenuManager.EnableMenu", settings);
    ASSERT_TRUE(m.WaitShown(settings));
    m.Send({{"cmd", "slide"}, {"path", settings + "/Card/musicSlider"}, {"value", 0.3}});
    m.Send({{"cmd", "slide"}, {"path", settings + "/Card/soundSlider"}, {"value", 0.6}});
    m.Press("MenuManager.SaveSetting");
    ASSERT_TRUE(m.WaitShown(Panel("mainMenu")));
    EXPECT_FLOAT_EQ(volume(m, "MUSIC"), 0.3f);
    EXPECT_FLOAT_EQ(volume(m, "SFX"), 0.6f);
    m.Press("MenuManager.EnableMenu", settings);  // shown again: the sliders show the store
    ASSERT_TRUE(m.WaitShown(settings));
    EXPECT_FLOAT_EQ(m.Send({{"cmd", "find"}, {"path", settings + "/Card/soundSlider"}})["value"].get<float>(), 0.6f);
    EXPECT_FLOAT_EQ(volume(m, "MUSIC"), 0.3f);
    EXPECT_FLOAT_EQ(volume(m, "SFX"), 0.6f);
    ASSERT_EQ(s.Quit(), 0) << s.stderrText();
  }
  {
    ControlSession s({"--data-dir", data.path()});  // relaunch: the menu is entered anew
    Menu m(s);
    OpenMainMenu(m);
    EXPECT_FLOAT_EQ(volume(m, "MUSIC"), 0.3f);
    EXPECT_FLOAT_EQ(volume(m, "SFX"), 0.6f);
    ASSERT_EQ(s.Quit(), 0) << s.stderrText();
  }
  CareerPlay level(data.path(), 0, 500);
  ASSERT_TRUE(level.WaitForHud());
  Menu m(level.session());
  for (int i = 0; i < 2; ++i) {  // pause (the sliders are set from the store) and resume
    m.Send({{"cmd", "invoke"}, {"target", "GameplayManager.pausefun"}});
    level.Advance(0.5);
    EXPECT_FLOAT_EQ(volume(m, "MUSIC"), 0.3f);
    EXPECT_FLOAT_EQ(volume(m, "SFX"), 0.6f);  // not the sound slider's stale 1
    m.Send({{"cmd", "invoke"}, {"target", "GameplayManager.pausefun"}});
    level.Advance(0.5);
  }
  EXPECT_EQ(level.Quit(), 0);
}

// The intro's first title card shows only once the loading curtain of the first menu
// visit is down (the curtain is raised by the menu weather's first frame, which another
// object's first frame may precede).
TEST(MenuScenario, IntroStartsOnlyWhenTheCurtainIsDown) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  Menu m(s);
  ASSERT_TRUE(m.WaitScene(kMenuScene));
  const std::string title = kIntro + "/IntroCanvas/Title";
  for (int i = 0; i < 10 && !m.Active(kLongPanel); ++i) {
    EXPECT_FALSE(m.Active(title));
    s.Send({{"cmd", "advance"}, {"seconds", 0.1}});
  }
  ASSERT_TRUE(m.Active(kLongPanel)) << "the first visit raises the curtain";
  double curtainDownAt = -1, titleAt = -1, t = 0;
  for (; t < 20 && titleAt < 0; t += 0.1) {
    const bool curtain = m.Active(kLongPanel), shown = m.Active(title);
    EXPECT_FALSE(curtain && shown) << "the title card is behind the curtain at " << t << " s";
    if (!curtain && curtainDownAt < 0) curtainDownAt = t;
    if (shown) titleAt = t;
    s.Send({{"cmd", "advance"}, {"seconds", 0.1}});
  }
  ASSERT_GE(curtainDownAt, 4.0) << "the first visit's curtain stays up about five seconds";
  ASSERT_GE(titleAt, 0) << "the intro plays";
  EXPECT_GE(titleAt, curtainDownAt + 0.8);  // the card comes a second into the intro
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}

// SHOW FPS in the settings: the frame-rate read-out (persistent, over every scene)
// appears at once and the choice is kept in the player's settings.
TEST(MenuScenario, ShowFpsInTheSettingsShowsTheFrameRateReadOut) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  Menu m(s);
  StoreProfile(m);
  OpenMainMenu(m);
  EXPECT_FALSE(m.Active("FpsReadout/Canvas")) << "off until the player switches it on";
  m.Press("MenuManager.MenuSettingButton");
  ASSERT_TRUE(m.WaitShown(Panel("settingsPanel")));
  m.Settle(0.5);
  json click = s.Send({{"cmd", "click"}, {"path", Panel("settingsPanel") + "/Card/FpsToggle"}});
  ASSERT_TRUE(click.value("ok", false)) << click.dump();
  m.Settle(0.6);
  EXPECT_EQ(m.Pref("ShowFps"), 1);
  EXPECT_TRUE(m.Active("FpsReadout/Canvas"));
  // Headless frames are 1/60 s of real time apart.
  EXPECT_EQ(m.Text("FpsReadout/Canvas/FPSCounter"), "FPS: 60");
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}
