// The names of the player's shared keys, typed access to the store, and the menu's
// outbound links (privacy page, developer page, rate, other game, share).
#pragma once

#include <string>

class SharedPref {
 public:
  SharedPref() = delete;

  // Shared key names.
  static inline const std::string playerName = "Name";
  static inline const std::string playerAge = "Age";
  static inline const std::string lastClaim = "lastClaim";
  static inline const std::string claimHistory = "claimHistory";
  static inline const std::string storeCount = "storeCount";
  static inline const std::string playerAvatar = "Avatar";
  static inline const std::string playerGender = "Gender";
  static inline const std::string playerCountry = "Country";
  static inline const std::string playerCompany = "Company";
  static inline const std::string introShown = "introShown";
  static inline const std::string garage = "garage";
  static inline const std::string Mode = "Mode";
  static inline const std::string car = "Car";
  static inline const std::string Level = "Level";
  static inline const std::string Weather = "Weather";
  static inline const std::string coin = "Coin";
  static inline const std::string controls = "Controls";
  static inline const std::string graphics = "Graphics";
  static inline const std::string menuTime = "menuTime";
  static inline const std::string rims = "rims";
  static inline const std::string windows = "windows";
  static inline const std::string neons = "neons";
  static inline const std::string horns = "horns";
  static inline const std::string sfx = "SFX";
  static inline const std::string music = "MUSIC";

  // The stored value when the key holds one of the asked type, else `defaultVal`.
  static int Get(const std::string& key, int defaultVal);
  static std::string Get(const std::string& key, const std::string& defaultVal);
  static float Get(const std::string& key, float defaultVal);
  static void Set(const std::string& key, int val);
  static void Set(const std::string& key, const std::string& val);
  static void Set(const std::string& key, float val);
  static bool Check(const std::string& key);
  static void Delete(const std::string& key);

  // Link addresses; settings with defaults (the app may replace them at start-up).
  struct Settings {
    std::string storeHost = "https://play.google.com";
    std::string privacyUrl = "https://busway.example.com/privacy-policy";
    std::string developerName = "Busway Games";
    std::string otherGameId = "com.busway.offroadbus";
  };
  static Settings& settings();

  static void OpenPrivacy();
  static void MoreGames();
  static void RateUs();
  static void MyGame1();
  static void ShareMyGame();

  // Store page of an app: <store host>/store/apps/details?id=<app id>.
  static std::string StoreLink(const std::string& appId);
  static constexpr const char* kShareText = "Hey! Check out this awesome game:";
};
