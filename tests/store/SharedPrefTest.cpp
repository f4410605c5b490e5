// SharedPref: key names, typed access through the store, and the outbound links.
#include <gtest/gtest.h>

#include "game/core/SharedPref.h"
#include "game/core/SharedPrefLinks.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Operations.h"
#include "runtime/platform/Platform.h"
#include "runtime/store/PrefStore.h"

using namespace bw;

namespace {
struct SharedPrefTest : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  void TearDown() override { bw::ResetGlobals(); }
};
}  // namespace

TEST_F(SharedPrefTest, KeyNames) {
  // These texts are the names that values are stored under. Changing one would make a value saved
  // under the old name read as absent.
  const std::pair<const std::string&, const char*> keys[] = {
      {SharedPref::playerName, "Name"},      {SharedPref::playerAge, "Age"},
      {SharedPref::lastClaim, "lastClaim"},  {SharedPref::claimHistory, "claimHistory"},
      {SharedPref::storeCount, "storeCount"}, {SharedPref::playerAvatar, "Avatar"},
      {SharedPref::playerGender, "Gender"},  {SharedPref::playerCountry, "Country"},
      {SharedPref::playerCompany, "Company"}, {SharedPref::introShown, "introShown"},
      {SharedPref::garage, "garage"},        {SharedPref::Mode, "Mode"},
      {SharedPref::car, "Car"},              {SharedPref::Level, "Level"},
      {SharedPref::Weather, "Weather"},      {SharedPref::coin, "Coin"},
      {SharedPref::controls, "Controls"},    {SharedPref::graphics, "Graphics"},
      {SharedPref::menuTime, "menuTime"},    {SharedPref::rims, "rims"},
      {SharedPref::windows, "windows"},      {SharedPref::neons, "neons"},
      {SharedPref::horns, "horns"},          {SharedPref::sfx, "SFX"},
      {SharedPref::music, "MUSIC"},
  };
  for (auto& [field, text] : keys) EXPECT_EQ(field, text);
  // Composed keys append the index with no separator.
  EXPECT_EQ(SharedPref::car + std::to_string(3), "Car3");
}

TEST_F(SharedPrefTest, TypedAccessGoesThroughTheStore) {
  // The type of the default selects the overload: a literal in quotes reads text, 0 reads an int
  // and 1.0f reads a float.
  EXPECT_EQ(SharedPref::Get(SharedPref::claimHistory, "NNNNNNY"), "NNNNNNY");
  EXPECT_EQ(SharedPref::Get(SharedPref::storeCount, "0000000"), "0000000");
  EXPECT_EQ(SharedPref::Get(SharedPref::coin, 0), 0);
  EXPECT_FLOAT_EQ(SharedPref::Get(SharedPref::music, 1.0f), 1.0f);
  EXPECT_FALSE(SharedPref::Check(SharedPref::coin));

  SharedPref::Set(SharedPref::coin, 500);
  SharedPref::Set(SharedPref::music, 0.4f);
  SharedPref::Set(SharedPref::playerAge, std::string("25"));
  // Reads with the literal key instead of the SharedPref field, so a value stored under another
  // name or as another type would show up here.
  EXPECT_EQ(PrefStore::GetInt("Coin"), 500);
  EXPECT_FLOAT_EQ(PrefStore::GetFloat("MUSIC"), 0.4f);
  EXPECT_EQ(PrefStore::GetString("Age"), "25");
  EXPECT_TRUE(SharedPref::Check(SharedPref::coin));
  // The overload picks the type: the age is text, so an integer read gets the default.
  EXPECT_EQ(SharedPref::Get(SharedPref::playerAge, 0), 0);
  EXPECT_EQ(SharedPref::Get(SharedPref::playerAge, ""), "25");

  SharedPref::Delete(SharedPref::coin);
  SharedPref::Delete(SharedPref::coin);  // absent: ignored
  EXPECT_FALSE(SharedPref::Check(SharedPref::coin));
}

TEST_F(SharedPrefTest, LinksAreBuiltFromTheSettings) {
  const std::string details = "https://play.google.com/store/apps/details?id=";
  SharedPref::OpenPrivacy();
  SharedPref::MoreGames();
  SharedPref::RateUs();
  SharedPref::MyGame1();
  // Requests are kept in call order, which the indexes below rely on; the ASSERT stops the test if
  // one is absent.
  ASSERT_EQ(Platform::Requests().size(), 4u);
  // Compared with the setting itself, so the default privacy address can change without breaking
  // this test.
  EXPECT_EQ(Platform::Requests()[0].url, SharedPref::settings().privacyUrl);
  // The space in the developer name has to arrive as %20.
  EXPECT_EQ(Platform::Requests()[1].url, "https://play.google.com/store/apps/developer?id=Busway%20Games");
  EXPECT_EQ(Platform::Requests()[2].url, details + "com.busway.citybus");
  EXPECT_EQ(Platform::Requests()[3].url, details + "com.busway.offroadbus");
  for (auto& r : Platform::Requests()) EXPECT_EQ(r.kind, "url");

  // The rate and share links follow the platform's app identifier; a setting cannot
  // smuggle extra query keys in.
  Platform::ClearRequests();
  Platform::SetIdentifier("com.other.app");
  Platform::SetProductName("Other Bus");
  // The setting covers the scheme and host only; the /store/apps path is still added after it.
  SharedPref::settings().storeHost = "https://store.test";
  SharedPref::settings().developerName = "A&B=C";
  SharedPref::RateUs();
  SharedPref::MoreGames();
  SharedPref::ShareMyGame();
  ASSERT_EQ(Platform::Requests().size(), 3u);
  const std::string link = "https://store.test/store/apps/details?id=com.other.app";
  EXPECT_EQ(Platform::Requests()[0].url, link);
  // The & becomes %26 and the = becomes %3D, so A&B=C stays one id value and does not turn into an
  // id of A plus a parameter B.
  EXPECT_EQ(Platform::Requests()[1].url, "https://store.test/store/apps/developer?id=A%26B%3DC");
  // Refers to an element inside the request list, so nothing may record or clear requests while
  // share is in use.
  const PlatformRequest& share = Platform::Requests()[2];
  EXPECT_EQ(share.kind, "share");
  EXPECT_EQ(share.subject, "Other Bus");
  EXPECT_EQ(share.text, "Hey! Check out this awesome game:\n" + link);
  EXPECT_EQ(share.url, link);
  // Sharing also puts the whole message, link included, on the clipboard.
  EXPECT_EQ(Platform::GetClipboardText(), share.text);
  // Taking the notice clears it, so the order matters: pendingNotice is expected to be empty only
  // after this call.
  EXPECT_FALSE(Platform::TakeNotice().empty());
  EXPECT_TRUE(Platform::pendingNotice().empty());
}

TEST_F(SharedPrefTest, LinksComponentExposesTheOperationsToButtons) {
  auto* links = GameObject::Create("Links")->AddComponent<SharedPrefLinks>();
  for (const char* op : {"OpenPrivacy", "MoreGames", "RateUs", "MyGame1", "ShareMyGame"}) {
    SCOPED_TRACE(op);
    nlohmann::json result;
    std::string error;
    // Cleared on each pass, so the count below belongs to this operation alone.
    Platform::ClearRequests();
    // The operation is looked up by its name as text and called with an empty argument list; a
    // name that was not exposed fails here and error is printed.
    ASSERT_TRUE(InvokeOperation(links, op, nlohmann::json::array(), &result, &error)) << error;
    // One request each, ShareMyGame included: its clipboard copy and notice are not recorded as
    // further requests.
    EXPECT_EQ(Platform::Requests().size(), 1u);
  }
  // The component must also be found by its type name, and the lookup must return this same
  // instance.
  EXPECT_EQ(FindComponentByType("SharedPrefLinks"), links);
}
