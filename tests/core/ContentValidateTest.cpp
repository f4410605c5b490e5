// Content validation across files: prefabs that refer to objects of other prefabs, and
// references that dangle everywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Scene.h"

using namespace bw;
namespace fs = std::filesystem;

namespace {

class Linker : public Component {
  BW_COMPONENT(Linker)
 public:
  Ref<GameObject> target;
  // The key given here is the one the prefab JSON sets, and its text value is an object path such
  // as Materials/Body.
  void Fields(FieldVisitor& v) override { v.Field("target", target); }
};

struct ContentValidateTest : ::testing::Test {
  fs::path dir;
  std::string oldRoot;
  void SetUp() override {
    bw::ResetGlobals();
    // Read after the reset and put back in TearDown, so a test leaves the content root as it was.
    oldRoot = Content::root();
    // The test's name is part of the path, so two tests of this fixture don't share a directory.
    dir = fs::temp_directory_path() / ("busway-validate-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by a run that broke off would otherwise be validated along with this test's own.
    fs::remove_all(dir);
    // Must come before the writes: an ofstream creates no directories, and Write doesn't check
    // whether it opened.
    fs::create_directories(dir / "prefabs" / "shared");
    fs::create_directories(dir / "scenes");
    Write("scenes.json", R"([{"index": 0, "name": "Splash", "file": "scenes/Splash.json"}])");
    Write("scenes/Splash.json", R"({"objects": [{"name": "Boot"}]})");
    Content::SetRoot(dir.string());
  }
  void TearDown() override {
    Content::SetRoot(oldRoot);
    bw::ResetGlobals();
    fs::remove_all(dir);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before
  // validation reads it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
};

}  // namespace

BW_REGISTER_COMPONENT(Linker);

TEST_F(ContentValidateTest, PrefabMayReferToAnObjectOfAnotherPrefab) {
  // "Bus" sorts before "shared/Materials", so the first try of Bus dangles.
  Write("prefabs/Bus.json", R"({"objects": [{"name": "Bus", "components": [{"type": "Linker", "target": "Materials/Body"}]}]})");
  Write("prefabs/shared/Materials.json", R"({"objects": [{"name": "Materials", "children": [{"name": "Body"}]}]})");
  std::string error;
  EXPECT_TRUE(Content::ValidateAll(&error)) << error;
  EXPECT_EQ(Engine::Get().objectCount(), 0u) << "validation leaves nothing behind";
}

TEST_F(ContentValidateTest, ReferenceThatDanglesEverywhereIsReportedWithFileAndPath) {
  Write("prefabs/Bus.json", R"({"objects": [{"name": "Bus", "children": [{"name": "Door",
      "components": [{"type": "Linker", "target": "Materials/Nothing"}]}]}]})");
  // Materials exists but has only Body, so just the last part of the path fails.
  Write("prefabs/shared/Materials.json", R"({"objects": [{"name": "Materials", "children": [{"name": "Body"}]}]})");
  std::string error;
  EXPECT_FALSE(Content::ValidateAll(&error));
  EXPECT_NE(error.find("prefabs/Bus.json"), std::string::npos) << error;
  // The path names the child that holds the Linker, not just the prefab's root.
  EXPECT_NE(error.find("Bus/Door"), std::string::npos) << error;
  EXPECT_NE(error.find("no object at 'Materials/Nothing'"), std::string::npos) << error;
  EXPECT_EQ(Engine::Get().objectCount(), 0u);
}
