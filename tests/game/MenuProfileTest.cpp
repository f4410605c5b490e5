// The profile screens: name, age and gender with their checks, avatar and country,
// the player card, the licence and its hand-off, the company summary, and profile
// input that is too long, not text, or points past what exists.
#include "tests/game/MenuTestSupport.h"

using namespace menutest;

namespace {
struct MenuProfileTest : MenuTest {
  void Open() {
    BuildMenu();
    rig.menu->ShowCar(rig.panel("yourDataPanel"));
    Step();
  }
  // The licence's pictures and texts by position (inactive included).
  Image* LicencePic(int i) { return Pic(rig.panel("licencePanel"), i); }
  Text* LicenceText(int i) { return Txt(rig.panel("licencePanel"), i); }
  void Type(InputField* f, const std::string& s) { f->SetText(s); }
};
}  // namespace

TEST_F(MenuProfileTest, SavingWithMissingValuesShakesThemAndStays) {
  Open();
  rig.menu->EnableMenu(rig.panel("namePanel"));
  Step();
  rig.menu->NameSave();
  Animator* genders = rig.genders[0]->transform()->parent()->gameObject()->GetComponent<Animator>();
  EXPECT_TRUE(rig.nameBar->GetComponent<Animator>()->GetBool("shake"));
  EXPECT_TRUE(rig.ageBar->GetComponent<Animator>()->GetBool("shake"));
  EXPECT_TRUE(genders->GetBool("shake"));
  Step();
  EXPECT_TRUE(rig.panel("namePanel")->activeSelf());

  Seconds(0.6);
  Type(rig.nameBar, "Ana");
  rig.menu->NameSubmit(rig.nameBar);
  rig.menu->GenderSelection(0);
  rig.menu->NameSave();
  EXPECT_FALSE(rig.nameBar->GetComponent<Animator>()->GetBool("shake"));
  EXPECT_TRUE(rig.ageBar->GetComponent<Animator>()->GetBool("shake"));
  Seconds(0.6);
  Type(rig.ageBar, "25");
  rig.menu->AgeSubmit(rig.ageBar);
  EXPECT_EQ(SharedPref::Get("Age", std::string()), "25");
  rig.menu->NameSave();
  Step();
  EXPECT_TRUE(rig.panel("avatarPanel")->activeSelf());

  rig.menu->AvatarSave();  // no avatar yet
  EXPECT_TRUE(rig.avatars[0]->transform()->parent()->gameObject()->GetComponent<Animator>()->GetBool("shake"));
  rig.menu->AvatarSelection(2);
  EXPECT_TRUE(PicShown(rig.avatars[2]->gameObject(), 2));
  EXPECT_FALSE(PicShown(rig.avatars[0]->gameObject(), 2));
  rig.menu->AvatarSave();
  Step();
  EXPECT_TRUE(rig.panel("countryPanel")->activeSelf());
  rig.menu->CountrySelection(1);
  rig.menu->CountrySave();
  Step();
  EXPECT_TRUE(rig.panel("licencePanel")->activeSelf());
  EXPECT_EQ(Pic(rig.card, 1)->sprite, "mm2");
  EXPECT_EQ(Txt(rig.card, 0)->text, "Ana");
  EXPECT_EQ(Txt(rig.card, 1)->text, "25");
  EXPECT_EQ(LicencePic(6)->sprite, "lic2");
  EXPECT_EQ(LicencePic(13)->sprite, "flag1");
  EXPECT_EQ(LicenceText(11)->text, "Ana");
  EXPECT_EQ(LicenceText(13)->text, "25");
  EXPECT_EQ(LicenceText(15)->text, "Female");
}

TEST_F(MenuProfileTest, DefaultsShowInTheNamePanelAndTheLicenceSaysMaleWithANewNumberEachTime) {
  MakeLoading();
  RegisterLevelScenes();
  Open();
  // What the dashboard writes on the first run.
  SharedPref::Set("Name", std::string("PlayerName"));
  SharedPref::Set("Age", std::string("0"));
  rig.menu->GenderSelection(1);
  rig.menu->AvatarSelection(0);
  rig.menu->CountrySelection(0);
  rig.menu->EnableMenu(rig.panel("namePanel"));
  Step();
  EXPECT_EQ(rig.nameBar->text(), "PlayerName");
  EXPECT_EQ(rig.ageBar->text(), "0");
  EXPECT_TRUE(PicShown(rig.genders[1]->gameObject(), 1));

  Platform::PinClock(1709632800);  // 2024-03-05 10:00:00 UTC
  rig.menu->UpdateLicence();
  EXPECT_EQ(LicenceText(15)->text, "Male");
  EXPECT_EQ(LicenceText(9)->text, "20240305-100000");
  const std::string first = LicenceText(9)->text;
  Seconds(1);
  rig.menu->UpdateLicence();
  EXPECT_NE(LicenceText(9)->text, first);
  EXPECT_EQ(LicenceText(9)->text.size(), 15u);

  // Four seconds after the (first) licence the first-run player is sent into level 1.
  Seconds(2.9);
  EXPECT_FALSE(SharedPref::Check("Level"));
  Seconds(0.2);
  EXPECT_EQ(SharedPref::Get("Level", -1), 1);
  EXPECT_EQ(PrefStore::GetInt("FirstRun", 0), 1);
  Step(3);
  EXPECT_EQ(loads, std::vector<int>{2});
}

TEST_F(MenuProfileTest, CompanyChoiceTintsAndTheSummaryShowsTheChoices) {
  Open();
  rig.menu->CompanySave();  // nothing chosen: shake
  EXPECT_TRUE(rig.companies[0]->transform()->parent()->gameObject()->GetComponent<Animator>()->GetBool("shake"));
  rig.menu->AvatarSelection(1);
  rig.menu->CountrySelection(2);
  rig.menu->CompanySelection(2);
  EXPECT_EQ(rig.companies[2]->GetComponent<Image>()->color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(rig.companies[0]->GetComponent<Image>()->color, Color::white());
  EXPECT_EQ(SharedPref::Get("Company", -1), 2);
  rig.menu->CompanySave();
  Step();
  GameObject* summary = rig.panel("selectedPanel");
  EXPECT_TRUE(summary->activeSelf());
  EXPECT_EQ(Pic(summary, 5)->sprite, "logo2");
  EXPECT_EQ(Pic(summary, 8)->sprite, "avatar1");
  EXPECT_EQ(Pic(summary, 11)->sprite, "flag2");
}

TEST_F(MenuProfileTest, LongAndOddProfileTextIsStoredCleanAndShownWhole) {
  Open();
  std::string name = "Zoë 李小龍 🚌\n\tO'Brien-";
  for (int i = 0; i < 50; ++i) name += "ñ";
  name += "\xff\xc3";  // broken UTF-8 at the end
  Type(rig.nameBar, name);
  rig.menu->NameSubmit(rig.nameBar);
  const std::string stored = SharedPref::Get("Name", std::string());
  EXPECT_EQ(stored, "Zoë 李小龍 🚌O'Brien-ñññ");  // 20 characters, no line break or tab
  // Set behind the menu's back (an old store): cleaned the same way where shown.
  SharedPref::Set("Name", std::string("Line\nbreak\xc3\x28") + std::string(300, 'x'));
  SharedPref::Set("Age", std::string("123456789"));
  SharedPref::Set("Avatar", 99);
  SharedPref::Set("Country", -4);
  SharedPref::Set("Gender", 7);
  SetCoins(4321);
  rig.menu->UpdateCard();
  rig.menu->UpdateLicence();
  const std::string shown = Txt(rig.card, 0)->text;
  EXPECT_EQ(shown, "Linebreak\xef\xbf\xbd(xxxxxxxxx");
  EXPECT_EQ(Txt(rig.card, 1)->text, "123");
  EXPECT_EQ(Pic(rig.card, 1)->sprite, "mm0");  // an avatar past the list shows the first
  EXPECT_EQ(LicencePic(6)->sprite, "lic0");
  EXPECT_EQ(LicencePic(13)->sprite, "flag0");
  EXPECT_EQ(LicenceText(15)->text, "Male");
  EXPECT_EQ(Coins(), 4321);

  rig.menu->EnableMenu(rig.panel("avatarPanel"));  // re-selects a valid avatar
  Step();
  EXPECT_TRUE(PicShown(rig.avatars[0]->gameObject(), 2));
  rig.menu->AvatarSelection(12);  // no such button: nothing changes
  EXPECT_TRUE(PicShown(rig.avatars[0]->gameObject(), 2));
  EXPECT_EQ(SharedPref::Get("Avatar", -1), 0);
  rig.menu->EnableMenu(rig.panel("namePanel"));
  Step();
  EXPECT_EQ(rig.nameBar->text(), shown);
  EXPECT_EQ(rig.ageBar->text(), "123");
}

TEST_F(MenuProfileTest, StoredGenderPastTheButtonsStillReadsMale) {
  SharedPref::Set("Gender", 7);
  Open();
  rig.menu->EnableMenu(rig.panel("namePanel"));
  Step();
  EXPECT_TRUE(PicShown(rig.genders[1]->gameObject(), 1));
  EXPECT_FALSE(PicShown(rig.genders[0]->gameObject(), 1));
  EXPECT_NE(SharedPref::Get("Gender", 0), 0);
}

namespace {
// What an image shows: its own sprite and colour, then those of each shown layer of its
// multi-colour picture.
std::vector<std::pair<std::string, Color>> Look(Image* img) {
  std::vector<std::pair<std::string, Color>> out;
  if (!img) return out;
  out.emplace_back(img->sprite, img->color);
  if (SpritePicture* p = img->GetComponent<SpritePicture>())
    for (GameObject* layer : p->LayerObjects())
      if (layer->activeSelf()) out.emplace_back(layer->GetComponent<Image>()->sprite, layer->GetComponent<Image>()->color);
  return out;
}
size_t Colours(const std::vector<std::pair<std::string, Color>>& look) {
  std::vector<Color> seen;
  for (auto& [sprite, c] : look)
    if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
  return seen.size();
}
}  // namespace

TEST_F(MenuProfileTest, CardLicenceAndSummaryShowTheChosenMultiColourPictures) {
  Open();
  const std::vector<std::string> faces = {"avatar:rookie", "avatar:star", "avatar:gamer"};
  const std::vector<std::string> flags = {"flag:jp", "flag:de", "flag:se"};
  auto portrait = [&](int i) { return MenuUi::Picture(rig.avatars[size_t(i)]->gameObject(), 1); };
  auto flag = [&](int i) { return MenuUi::Picture(rig.countries[size_t(i)]->gameObject(), 0); };
  for (int i = 0; i < 3; ++i) {
    portrait(i)->gameObject()->AddComponent<SpritePicture>()->SetPicture(faces[size_t(i)]);
    flag(i)->gameObject()->AddComponent<SpritePicture>()->SetPicture(flags[size_t(i)]);
  }
  rig.menu->mmAvatars = faces;
  rig.menu->licAvatars = faces;
  // A picture's layers do not count among the entry's pictures: picture 1 of a country
  // is still its selected mark.
  rig.menu->CountrySelection(1);
  EXPECT_EQ(MenuUi::Picture(rig.countries[1]->gameObject(), 1)->gameObject()->name, "Countries1_pic1");
  EXPECT_TRUE(PicShown(rig.countries[1]->gameObject(), 0));
  EXPECT_TRUE(MenuUi::Picture(rig.countries[1]->gameObject(), 1)->gameObject()->activeSelf());
  EXPECT_FALSE(MenuUi::Picture(rig.countries[0]->gameObject(), 1)->gameObject()->activeSelf());
  rig.menu->AvatarSelection(1);
  SharedPref::Set("Company", 0);
  rig.menu->CountrySave();
  Step();

  // The flag is more than one colour: Germany's black, red and gold bands.
  auto german = Look(flag(1));
  ASSERT_EQ(german.size(), 3u);
  EXPECT_EQ(Colours(german), 3u);
  EXPECT_EQ(german[1].second, Color::FromHex("#000000"));
  // The card and the licence show exactly the chosen entries, colours included.
  GameObject* lic = rig.panel("licencePanel");
  EXPECT_EQ(Look(MenuUi::Picture(rig.card, 1)), Look(portrait(1)));
  EXPECT_GT(Colours(Look(MenuUi::Picture(rig.card, 1))), 3u) << "skin, hair, shirt and background";
  EXPECT_EQ(Look(MenuUi::Picture(lic, 6)), Look(portrait(1)));
  EXPECT_EQ(Look(MenuUi::Picture(lic, 13)), german);
  EXPECT_NE(Look(MenuUi::Picture(lic, 13)), Look(flag(0)));
  // ... and still answer to their places: the licence's flag is its picture 13.
  EXPECT_EQ(MenuUi::Pictures(lic).size(), 14u);
  rig.menu->CompanySave();
  Step();
  GameObject* summary = rig.panel("selectedPanel");
  EXPECT_EQ(Look(MenuUi::Picture(summary, 8)), Look(portrait(1)));
  EXPECT_EQ(Look(MenuUi::Picture(summary, 11)), german);

  // Another country with fewer layers: the licence's extra layer goes.
  rig.menu->CountrySelection(2);
  rig.menu->CountrySave();
  EXPECT_EQ(Look(MenuUi::Picture(lic, 13)), Look(flag(2)));
  EXPECT_EQ(Look(MenuUi::Picture(lic, 13)).size(), 2u);
  // A stored avatar past the list still shows the first entry, whole.
  SharedPref::Set("Avatar", 40);
  rig.menu->UpdateCard();
  EXPECT_EQ(Look(MenuUi::Picture(rig.card, 1)), Look(portrait(0)));
}

TEST_F(MenuProfileTest, TheCardShowsTheStoredProfileFromTheMenuStart) {
  // A later launch: the card is filled as the menu starts, without a profile walk.
  SharedPref::Set("Name", std::string("Ana"));
  SharedPref::Set("Age", std::string("27"));
  SharedPref::Set("Avatar", 2);
  BuildMenu();
  EXPECT_EQ(Txt(rig.card, 0)->text, "Ana");
  EXPECT_EQ(Txt(rig.card, 1)->text, "27");
  EXPECT_EQ(Pic(rig.card, 1)->sprite, "mm2");
}
