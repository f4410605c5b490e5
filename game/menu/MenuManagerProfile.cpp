// The player profile screens of the main-menu controller: name, age and gender,
// avatar, country, the player card, the driving licence, and the bus company.
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "game/core/SharedPref.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuUi.h"
#include "game/services/Services.h"
#include "runtime/core/GameObject.h"
#include "runtime/platform/Platform.h"
#include "runtime/render/SpritePicture.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Text.h"

using namespace bw;

namespace {
// Licence panel parts, by position among its pictures and texts.
constexpr int kLicenceAvatarPicture = 6, kLicenceFlagPicture = 13;
// These positions follow the counting order of MenuUi: a picture or text added earlier in the
// panel shifts every later number, while hiding one shifts nothing.
constexpr int kLicenceNumberText = 9, kLicenceNameText = 11, kLicenceAgeText = 13, kLicenceGenderText = 15;
// Summary panel pictures.
constexpr int kSummaryLogoPicture = 5, kSummaryAvatarPicture = 8, kSummaryFlagPicture = 11;
const Color kCompanyWhite{1, 1, 1, 1};
const Color kCompanyGreen{0, 1, 0, 1};

// Picture `picture` of button `index` of `btns`, null when there is none.
Image* PictureOf(const std::vector<Ref<Button>>& btns, int index, int picture) {
  // An empty slot in the list counts as no button, so callers can pass any index without checking
  // it first.
  if (index < 0 || index >= static_cast<int>(btns.size()) || !btns[index]) return nullptr;
  return MenuUi::Picture(btns[index]->gameObject(), picture);
}

// Empty when the index is out of range. That happens with an empty list, since StoredIndex still
// answers 0 for it.
std::string Entry(const std::vector<std::string>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
}

// The avatar picture `name` (an entry of mmAvatars or licAvatars) on `to`. When the
// chosen avatar's own portrait shows that picture, the portrait is copied whole (its
// colours too), so the card and the licence look exactly like the chosen entry.
void ShowAvatar(Image* to, const std::string& name, const Image* portrait) {
  if (!to) return;
  if (portrait) {
    const SpritePicture* pic = portrait->GetComponent<SpritePicture>();
    // A multi-colour portrait is compared by its picture name; only one without such a name is
    // compared by its sprite.
    const bool same = pic && !pic->picture.empty() ? pic->picture == name : portrait->sprite == name;
    if (same) {
      MenuUi::CopyPicture(portrait, to);
      return;
    }
  }
  MenuUi::SetPicture(to, name);
}

// Decodes one UTF-8 sequence at `i`; returns the code point (U+FFFD for a bad one)
// and moves `i` past it.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  // Needs i < s.size(). The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. Stray
  // continuation bytes and leads from 0xF8 up give 0. For C3 A9 the result is (0x03 << 6) | 0x29 =
  // 0xE9.
  const auto b0 = static_cast<unsigned char>(s[i]);
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  // A bad or cut-off sequence uses up one byte only, so the bytes after it are still decoded on
  // their own: C3 41 gives U+FFFD and then 'A'.
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b >> 6) != 0x2) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point allowed for each length, indexed by length. It rejects overlong forms: C0
  // 80 decodes to 0, which is below 0x80. Surrogates and values above 0x10FFFF are rejected as
  // well, but here the whole sequence has already been skipped.
  static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  i += len;
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

// The reverse of NextCodePoint, and relies on it for valid input, as nothing is checked here. For
// example 0x20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

// Keeps at most maxChars code points, not bytes, so a two-byte letter counts as one; dropped
// control characters do not count, and a replaced bad byte does. Running it again with the same
// limit changes nothing, which is why the text can be filtered both when stored and when shown.
std::string MenuManager::ProfileText(const std::string& raw, int maxChars) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < raw.size() && count < maxChars;) {
    // This call moves i forward, so the loop header has no step and the continue below cannot
    // stall.
    uint32_t cp = NextCodePoint(raw, i);
    // Line breaks, tabs and other control characters would break the one-line card.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) continue;
    AppendUtf8(out, cp);
    ++count;
  }
  return out;
}

std::string MenuManager::LicenceNumber(const std::tm& utc) {
  char buf[64];
  // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as 2000 and 01. Two numbers
  // made within the same second are equal.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return buf;
}

// Returns 0 even when count is 0, so the result still needs a bounds check before use; Entry and
// PictureOf do that. The stored value itself is not corrected.
int MenuManager::StoredIndex(const std::string& key, size_t count) const {
  // A stored index beyond the items that exist shows item 0 instead.
  int i = SharedPref::Get(key, 0);
  return i >= 0 && static_cast<size_t>(i) < count ? i : 0;
}

// Hides the mark on all buttons before showing one, so at most one stays marked. An index outside
// the list leaves none marked.
void MenuManager::SelectMark(std::vector<Ref<Button>>& btns, int index, int picture) {
  for (size_t i = 0; i < btns.size(); ++i)
    if (Button* b = btns[i].get()) MenuUi::ShowPicture(b->gameObject(), picture, false);
  if (index >= 0 && index < static_cast<int>(btns.size()) && btns[index])
    MenuUi::ShowPicture(btns[index]->gameObject(), picture, true);
}

// Stores the filtered text, so what is saved already fits the card; an empty field is stored as an
// empty string.
void MenuManager::NameSubmit(InputField* name) {
  if (name) SharedPref::Set(SharedPref::playerName, ProfileText(name->text(), kMaxNameChars));
}

// The age is kept as text, not as a number, and must be read back with a string default as
// UpdateCard does.
void MenuManager::AgeSubmit(InputField* age) {
  if (age) SharedPref::Set(SharedPref::playerAge, ProfileText(age->text(), kMaxAgeChars));
}

// The button order carries meaning: UpdateLicence prints index 0 as "Female" and anything else as
// "Male". An index without a button changes neither the mark nor the stored choice.
void MenuManager::GenderSelection(int index) {
  if (index < 0 || index >= static_cast<int>(genders.size())) return;
  SelectMark(genders, index, 1);
  SharedPref::Set(SharedPref::playerGender, index);
}

void MenuManager::AvatarSelection(int index) {
  if (index < 0 || index >= static_cast<int>(avatars.size())) return;
  // The mark is picture 2 here because picture 1 of an avatar button is the portrait that the
  // card, licence and summary copy. The same index also picks from mmAvatars and licAvatars, so
  // the three lists must keep one order.
  SelectMark(avatars, index, 2);
  SharedPref::Set(SharedPref::playerAvatar, index);
}

void MenuManager::CountrySelection(int index) {
  if (index < 0 || index >= static_cast<int>(countries.size())) return;
  // Picture 0 of a country button is the flag that the licence and summary copy; picture 1 is the
  // mark.
  SelectMark(countries, index, 1);
  SharedPref::Set(SharedPref::playerCountry, index);
}

// Moves on only when name, gender and age are all stored; otherwise just the missing parts shake.
// The gender buttons shake together through the parent of the first one.
void MenuManager::NameSave() {
  const bool name = SharedPref::Check(SharedPref::playerName);
  const bool gender = SharedPref::Check(SharedPref::playerGender);
  const bool age = SharedPref::Check(SharedPref::playerAge);
  if (name && gender && age) {
    EnableMenu(avatarPanel.get());
  } else {
    if (!name && nameBar) ShakeFromOut(MenuUi::AnimatorOf(nameBar->gameObject()));
    if (!gender && !genders.empty() && genders[0]) ShakeFromOut(MenuUi::AnimatorOf(MenuUi::ParentOf(genders[0].get())));
    if (!age && ageBar) ShakeFromOut(MenuUi::AnimatorOf(ageBar->gameObject()));
  }
  PlayClick();
}

void MenuManager::AvatarSave() {
  if (SharedPref::Check(SharedPref::playerAvatar)) {
    EnableMenu(countryPanel.get());
    Services::InterstitialIf("AvatarSaveInterstitial");
  } else if (!avatars.empty() && avatars[0]) {
    ShakeFromOut(MenuUi::AnimatorOf(MenuUi::ParentOf(avatars[0].get())));
  }
  PlayClick();
}

void MenuManager::CountrySave() {
  if (SharedPref::Check(SharedPref::playerCountry)) {
    // The licence is filled after its panel is enabled because UpdateLicence also starts the timed
    // hand-off to the daily reward, which should count from the moment the panel opens.
    UpdateCard();
    EnableMenu(licencePanel.get());
    UpdateLicence();
  } else if (!countries.empty() && countries[0]) {
    ShakeFromOut(MenuUi::AnimatorOf(MenuUi::ParentOf(countries[0].get())));
  }
  PlayClick();
}

void MenuManager::UpdateCard() {
  GameObject* card = cardParent.get();
  if (!card) return;
  // One index serves both the picture name and the chosen button's portrait, so ShowAvatar
  // compares the matching pair.
  const int avatar = StoredIndex(SharedPref::playerAvatar, mmAvatars.size());
  ShowAvatar(MenuUi::Picture(card, 1), Entry(mmAvatars, avatar), PictureOf(avatars, avatar, 1));
  MenuUi::SetText(card, 0, ProfileText(SharedPref::Get(SharedPref::playerName, std::string()), kMaxNameChars));
  MenuUi::SetText(card, 1, ProfileText(SharedPref::Get(SharedPref::playerAge, std::string()), kMaxAgeChars));
}

void MenuManager::UpdateLicence() {
  if (GameObject* lic = licencePanel.get()) {
    const int avatar = StoredIndex(SharedPref::playerAvatar, licAvatars.size());
    ShowAvatar(MenuUi::Picture(lic, kLicenceAvatarPicture), Entry(licAvatars, avatar), PictureOf(avatars, avatar, 1));
    MenuUi::CopyPicture(PictureOf(countries, StoredIndex(SharedPref::playerCountry, countries.size()), 0),
                        MenuUi::Picture(lic, kLicenceFlagPicture));
    // Taken in UTC, so the number does not depend on the device's time zone. It is made anew on
    // each call and not stored.
    std::time_t now = Platform::Clock::to_time_t(Platform::Now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    MenuUi::SetText(lic, kLicenceNumberText, LicenceNumber(utc));
    MenuUi::SetText(lic, kLicenceNameText,
                    ProfileText(SharedPref::Get(SharedPref::playerName, std::string()), kMaxNameChars));
    MenuUi::SetText(lic, kLicenceAgeText, ProfileText(SharedPref::Get(SharedPref::playerAge, std::string()), kMaxAgeChars));
    MenuUi::SetText(lic, kLicenceGenderText, SharedPref::Get(SharedPref::playerGender, 0) == 0 ? "Female" : "Male");
  }
  // Scheduled even without a licence panel, so the flow still reaches the daily reward. Each call
  // schedules another one.
  Invoke([this] { EnableDailyReward(); }, kLicenceHandOffSeconds);
}

// Marks by tint instead of a mark picture. The tint goes on the button's own Image, which counts
// as picture 0, so the logo that CompanySave copies from picture 1 does not take on the green.
void MenuManager::MarkCompany(int index) {
  if (index < 0 || index >= static_cast<int>(companies.size())) return;
  for (size_t i = 0; i < companies.size(); ++i)
    if (Button* b = companies[i].get())
      if (Image* img = b->GetComponent<Image>()) img->color = static_cast<int>(i) == index ? kCompanyGreen : kCompanyWhite;
  SharedPref::Set(SharedPref::playerCompany, index);
}

// The click handler around MarkCompany; Click2 runs even when the index is refused. Code that sets
// a company without a click calls MarkCompany directly.
void MenuManager::CompanySelection(int index) {
  MarkCompany(index);
  Click2();
}

void MenuManager::CompanySave() {
  if (SharedPref::Check(SharedPref::playerCompany)) {
    // The summary is filled before it is enabled, so it does not open with old pictures. Without a
    // summary object only the copying is skipped.
    if (GameObject* sum = selectedPanel.get()) {
      MenuUi::CopyPicture(PictureOf(companies, StoredIndex(SharedPref::playerCompany, companies.size()), 1),
                          MenuUi::Picture(sum, kSummaryLogoPicture));
      MenuUi::CopyPicture(PictureOf(avatars, StoredIndex(SharedPref::playerAvatar, avatars.size()), 1),
                          MenuUi::Picture(sum, kSummaryAvatarPicture));
      MenuUi::CopyPicture(PictureOf(countries, StoredIndex(SharedPref::playerCountry, countries.size()), 0),
                          MenuUi::Picture(sum, kSummaryFlagPicture));
    }
    EnableMenu(selectedPanel.get());
    PlayClick();
  } else {
    if (!companies.empty() && companies[0]) ShakeFromOut(MenuUi::AnimatorOf(MenuUi::ParentOf(companies[0].get())));
    Click2();
  }
}
