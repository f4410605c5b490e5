// What scene data can set on the main-menu controller and which of its operations
// buttons can call.
#include "game/menu/MenuManager.h"
#include "game/menu/RotateCamWithTouch.h"
#include "runtime/components/Animator.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Operations.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/render/Material.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"

using namespace bw;

// Ties the main-menu controller to the outside by name: one method hands its members to a field
// visitor, the other hands its methods to an operation visitor. The keys repeat the C++ names
// letter for letter, odd spellings included, so renaming a member or a key alone would part
// existing data from it. Methods with a single form are bound directly, while overloaded names get
// a lambda that checks the arguments and picks the form to call. The coroutines are not offered by
// name; methods such as CarSwitch start them after their own checks.
void MenuManager::Fields(FieldVisitor& v) {
  v.Field("namePanel", namePanel);
  v.Field("avatarPanel", avatarPanel);
  v.Field("countryPanel", countryPanel);
  v.Field("exitPanel", exitPanel);
  v.Field("mainMenu", mainMenu);
  v.Field("settingsPanel", settingsPanel);
  v.Field("garagePanel", garagePanel);
  v.Field("view360", view360);
  v.Field("customizationPanel", customizationPanel);
  v.Field("dailyRewardPanel", dailyRewardPanel);
  v.Field("weatherSelection", weatherSelection);
  v.Field("modeSelection", modeSelection);
  v.Field("careerLevelSelection", careerLevelSelection);
  v.Field("spinPanel", spinPanel);
  v.Field("storePanel", storePanel);
  v.Field("speedoPanel", speedoPanel);
  v.Field("companyPanel", companyPanel);
  v.Field("selectedPanel", selectedPanel);
  v.Field("privacyPanel", privacyPanel);
  v.Field("yourDataPanel", yourDataPanel);
  v.Field("welcomePanlel", welcomePanlel);
  v.Field("licencePanel", licencePanel);
  v.Field("smallPanel", smallPanel);
  v.Field("lastMenu", lastMenu);
  v.Field("uiBlocker", uiBlocker);
  v.Field("coinBar", coinBar);
  v.Field("coinText", coinText);
  v.Field("careerLevels", careerLevels);
  // The position in this list is the bus number used by the ownership keys, prices, specsValues
  // and carsScroll. Reordering the buses alone would therefore change which ones a stored game
  // owns and what they cost.
  v.Field("Cars", Cars);
  // Entry i describes bus i: CheckCar highlights the entry whose position equals carIndex and
  // writes that bus's figure and price into it. Empty entries are skipped.
  v.Field("carsScroll", carsScroll);
  v.Field("spawn", spawn);
  v.Field("prices", prices);
  v.Field("specsValues", specsValues);
  // Bar k takes value k of the bus's specsValues row, and specsText pairs up in the same way, so
  // the order here must follow the columns.
  v.Field("specsUI", specsUI);
  v.Field("specsText", specsText);
  // The default -1 means no bus has been chosen yet; CheckCar answers it by bringing in bus 0.
  v.Field("carIndex", carIndex);
  v.Field("graphics", graphics);
  v.Field("controls", controls);
  v.Field("soundSlider", soundSlider);
  v.Field("musicSlider", musicSlider);
  v.Field("buy", buy);
  v.Field("BusbuyAD", BusbuyAD);
  v.Field("customizeBtn", customizeBtn);
  v.Field("next", next);
  v.Field("locked", locked);
  v.Field("purchaseText", purchaseText);
  v.Field("noCoinText", noCoinText);
  v.Field("getfreeCoins", getfreeCoins);
  v.Field("camWithTouch", camWithTouch);
  v.Field("canvas", canvas);
  // ShowroomMotion moves whatever body these two refer to, so a body set here starts rolling the
  // next time that method runs. SwitchCar normally fills them.
  v.Field("prevCar", prevCar);
  v.Field("nextCar", nextCar);
  // The lock on the showroom: SwitchCar clears it and the arrival in ShowroomMotion sets it again.
  // While it is false, browsing, buying and selecting a bus do nothing.
  v.Field("allowNext", allowNext);
  v.Field("avatars", avatars);
  v.Field("mmAvatars", mmAvatars);
  v.Field("licAvatars", licAvatars);
  v.Field("countries", countries);
  v.Field("genders", genders);
  v.Field("companies", companies);
  v.Field("nameBar", nameBar);
  v.Field("ageBar", ageBar);
  v.Field("cardParent", cardParent);
  v.Field("storeBtn", storeBtn);
  v.Field("carWindow", carWindow);
  v.Field("carGlow", carGlow);
  v.Field("SpinBuuton", SpinBuuton);
  v.Field("StoreBuuton", StoreBuuton);
  v.Field("tyres1", tyres1);
  v.Field("tyres2", tyres2);
  // The z positions at which the leaving and the arriving bus last had their tyres turned; the
  // next turn is worked out from the difference.
  v.Field("tPos1", tPos1);
  v.Field("tPos2", tPos2);
  v.Field("susSpring", susSpring);
  v.Field("characterDataToggle", characterDataToggle);
  v.Field("characterSelectionPanel", characterSelectionPanel);
  // Ownership of a character is stored under its object's name, but its price is found by
  // position. Reordering this list means reordering charactersPrices with it, and renaming an
  // object loses the stored unlock.
  v.Field("characters", characters);
  v.Field("charactersPrices", charactersPrices);
  v.Field("CharacterPointsText", CharacterPointsText);
  v.Field("characterBuyBtn", characterBuyBtn);
  v.Field("characterSelectbtn", characterSelectbtn);
  v.Field("cWatchAdToBuyBtn", cWatchAdToBuyBtn);
  v.Field("selectedCharacterNoInt", selectedCharacterNoInt);
  // The process-wide members, so tools can read and set them like fields.
  v.Field("selectedModeNumber", selectedModeNumber);
  // Static, so the value belongs to the process rather than to this component: setting it here
  // changes it for every reader, and it survives a scene load.
  v.Field("selectedCharacterNumber", selectedCharacterNumber);
}

// Offers the button handlers under their own names. Arguments for the hand-written entries arrive
// as a JSON array, and those entries raise BadArgument when the count does not fit. Results go
// back as JSON, with null where the method returns nothing.
void MenuManager::Operations(OperationVisitor& o) {
  // Menu.
  o.Op("EnableMenu", this, &MenuManager::EnableMenu);
  o.Op("ShowCar", this, &MenuManager::ShowCar);
  o.Op("ModeNext", this, &MenuManager::ModeNext);
  o.Op("WeatherSelect", this, &MenuManager::WeatherSelect);
  o.Op("MenuWheatherRewardAsk", this, &MenuManager::MenuWheatherRewardAsk);
  o.Op("MenuWatchWheatherAd", this, &MenuManager::MenuWatchWheatherAd);
  o.Op("LevelSelect", this, &MenuManager::LevelSelect);
  o.Op("Gameplay", this, &MenuManager::Gameplay);
  o.Op("GraphicsSelect", this, &MenuManager::GraphicsSelect);
  o.Op("ControlsSelect", this, &MenuManager::ControlsSelect);
  o.Op("MusicBar", this, &MenuManager::MusicBar);
  o.Op("SoundBar", this, &MenuManager::SoundBar);
  o.Op("SaveSetting", this, &MenuManager::SaveSetting);
  o.Op("AudioDefaults", this, &MenuManager::AudioDefaults);
  o.Op("MenuCoinRewardAsk", this, &MenuManager::MenuCoinRewardAsk);
  o.Op("CoinsAd", this, &MenuManager::CoinsAd);
  o.Op("UnlockAllLevels", this, &MenuManager::UnlockAllLevels);
  // The name is overloaded, so a bare member pointer would be ambiguous. The lambda settles on the
  // form without arguments, which answers with a bool; the form that takes a button list is not
  // offered.
  o.Operation("CheckLevels", 0, [this](const nlohmann::json& a) -> nlohmann::json {
    if (!a.is_array() || !a.empty()) throw BadArgument("expected 0 argument(s)");
    return CheckLevels();
  });
  o.Op("UnlockEverything", this, &MenuManager::UnlockEverything);
  // UpdateCoin(): the balance; UpdateCoin(from, to): the counting animation.
  o.Operation("UpdateCoin", 2, [this](const nlohmann::json& a) -> nlohmann::json {
    // The array test comes first because nlohmann::json also reports a null value as empty. Thus
    // [] shows the balance, [5000, 1500] counts from 5000 to 1500, and [5000] is refused.
    if (a.is_array() && a.empty()) {
      UpdateCoin();
    } else if (a.is_array() && a.size() == 2) {
      UpdateCoin(detail::ArgFrom<int>(a[0]), detail::ArgFrom<int>(a[1]));
    } else {
      throw BadArgument("expected 0 or 2 argument(s)");
    }
    return nullptr;
  });
  o.Op("LongLoad", this, &MenuManager::LongLoad);
  o.Op("ShakeFromOut", this, &MenuManager::ShakeFromOut);
  o.Op("ToggleGameobject", this, &MenuManager::ToggleGameobject);
  o.Op("PlayClick", this, &MenuManager::PlayClick);
  o.Op("Click2", this, &MenuManager::Click2);
  o.Op("specialfunc", this, &MenuManager::specialfunc);
  o.Op("OkUnderDevelopment", this, &MenuManager::OkUnderDevelopment);
  o.Op("MenuGarageButton", this, &MenuManager::MenuGarageButton);
  o.Op("MenuSettingButton", this, &MenuManager::MenuSettingButton);
  o.Op("exitYes", this, &MenuManager::exitYes);
  o.Op("Privacy", this, &MenuManager::Privacy);
  o.Op("MoreGames", this, &MenuManager::MoreGames);
  o.Op("RateUs", this, &MenuManager::RateUs);
  o.Op("MyGame1", this, &MenuManager::MyGame1);
  o.Op("ShareGame", this, &MenuManager::ShareGame);
  o.Op("Links", this, &MenuManager::Links);
  o.Op("EnableUI", this, &MenuManager::EnableUI);
  o.Op("EnableDailyReward", this, &MenuManager::EnableDailyReward);
  o.Op("WeatherReward", this, &MenuManager::WeatherReward);
  o.Op("ActualAd", this, &MenuManager::ActualAd);
  o.Op("ControlsReward", this, &MenuManager::ControlsReward);

  // Garage and characters.
  o.Op("CarSwitch", this, &MenuManager::CarSwitch);
  // CarScroll(n): browse by n; CarScroll(): bring the first bus in.
  o.Operation("CarScroll", 1, [this](const nlohmann::json& a) -> nlohmann::json {
    // With [] the showroom restarts at bus 0; with [1] or [-1] it moves one bus on or back. The
    // form without arguments does not look at allowNext, while the other one does.
    if (a.is_array() && a.empty()) CarScroll();
    else if (a.is_array() && a.size() == 1) CarScroll(detail::ArgFrom<int>(a[0]));
    else throw BadArgument("expected 0 or 1 argument(s)");
    return nullptr;
  });
  o.Op("CheckCar", this, &MenuManager::CheckCar);
  o.Op("BuyCar", this, &MenuManager::BuyCar);
  o.Op("BuyCarWithAD", this, &MenuManager::BuyCarWithAD);
  o.Op("ActualBuy", this, &MenuManager::ActualBuy);
  o.Op("SetOff", this, &MenuManager::SetOff);
  o.Op("CarSelect", this, &MenuManager::CarSelect);
  o.Op("UnlockAllBus", this, &MenuManager::UnlockAllBus);
  // Unlike CheckLevels this has a single form, so it can be bound without a lambda.
  o.Op("CheckCars", this, &MenuManager::CheckCars);
  o.Op("characterSelection", this, &MenuManager::characterSelection);
  o.Op("SelectCharacter", this, &MenuManager::SelectCharacter);
  o.Op("BuyCharacter", this, &MenuManager::BuyCharacter);
  o.Op("ShowCharacterRewardedAd", this, &MenuManager::ShowCharacterRewardedAd);
  o.Op("GiveCharacterReward", this, &MenuManager::GiveCharacterReward);
  o.Op("CharacterSelectionBack", this, &MenuManager::CharacterSelectionBack);

  // Profile.
  o.Op("NameSubmit", this, &MenuManager::NameSubmit);
  o.Op("AgeSubmit", this, &MenuManager::AgeSubmit);
  o.Op("GenderSelection", this, &MenuManager::GenderSelection);
  o.Op("AvatarSelection", this, &MenuManager::AvatarSelection);
  o.Op("CountrySelection", this, &MenuManager::CountrySelection);
  o.Op("NameSave", this, &MenuManager::NameSave);
  o.Op("AvatarSave", this, &MenuManager::AvatarSave);
  o.Op("CountrySave", this, &MenuManager::CountrySave);
  o.Op("UpdateCard", this, &MenuManager::UpdateCard);
  o.Op("UpdateLicence", this, &MenuManager::UpdateLicence);
  o.Op("CompanySelection", this, &MenuManager::CompanySelection);
  o.Op("CompanySave", this, &MenuManager::CompanySave);
}
