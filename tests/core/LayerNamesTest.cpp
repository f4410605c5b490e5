// Layer names: the runtime's own, a content root's layers.json and a caller's, and
// the validator refusing a layers.json it cannot use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/LayerNames.h"

using namespace bw;
namespace fs = std::filesystem;

namespace {

// Each case runs on a throwaway content root: SetUp writes a scene list and one scene whose Road
// object sits on layer Asphalt, then points Content at the directory, and TearDown puts the old
// root back. A case that needs layer names writes layers.json there, calls SetRoot again and then
// looks names up or runs Content::ValidateAll. The last case defines names through DefineLayer
// instead, with no file.
struct LayerNamesTest : ::testing::Test {
  fs::path dir;
  std::string oldRoot;
  void SetUp() override {
    Engine::Get().Reset();
    oldRoot = Content::root();
    dir = fs::temp_directory_path() / ("busway-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left; a stale layers.json would define names the
    // first case expects to be unknown.
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    Write("scenes.json", R"([{"index": 0, "name": "Splash", "file": "scenes/Splash.json"}])");
    Write("scenes/Splash.json", R"({"objects": [{"name": "Road", "layer": "Asphalt"}]})");
    Content::SetRoot(dir.string());
  }
  void TearDown() override {
    Content::SetRoot(oldRoot);
    Engine::Get().Reset();
    fs::remove_all(dir);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next SetRoot.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
};

}  // namespace

TEST_F(LayerNamesTest, TheRuntimeNamesOnlyItsOwnLayers) {
  EXPECT_EQ(NameToLayer("Default"), 0);
  EXPECT_EQ(NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(NameToLayer("UI"), 5);
  EXPECT_EQ(LayerToName(4), "Water");
  // No layers.json here: a game's names are unknown.
  EXPECT_EQ(NameToLayer("Asphalt"), -1);
  // A number without a name comes back as its decimal text, while an unknown name gives -1.
  EXPECT_EQ(LayerToName(13), "13");
}

TEST_F(LayerNamesTest, AContentRootNamesItsLayersAndScenesUseThem) {
  // The leading // line is part of the check: layers.json may hold comments.
  Write("layers.json", "// the road\n{\"Asphalt\": 13}");
  Content::SetRoot(dir.string());
  EXPECT_EQ(NameToLayer("Asphalt"), 13);
  EXPECT_EQ(LayerToName(13), "Asphalt");
  std::string error;
  EXPECT_TRUE(Content::ValidateAll(&error)) << error;
  // Another root, another set of names.
  Content::SetRoot(oldRoot);
  EXPECT_NE(NameToLayer("Asphalt"), 13);
}

TEST_F(LayerNamesTest, ValidatorRefusesALayersFileItCannotUse) {
  struct Case {
    const char* what;
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"not an object", "[13]", "must be an object"},
      {"number out of range", R"({"Asphalt": 40})", "layer \"Asphalt\" must be a number from 0 to 31"},
      {"a text for a number", R"({"Asphalt": "13"})", "layer \"Asphalt\" must be a number"},
      {"the runtime's own number", R"({"Asphalt": 5})", "clashes with \"UI\" = 5"},
      {"one number twice", R"({"Asphalt": 13, "Gravel": 13})", "clashes with \"Asphalt\" = 13"},
      {"broken JSON", R"({"Asphalt": )", "layers.json"},
  };
  // Each case overwrites the same layers.json, so no entry carries over to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("layers.json", c.file);
    Content::SetRoot(dir.string());
    std::string error;
    EXPECT_FALSE(Content::ValidateAll(&error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(LayerNamesTest, ACallerNamesLayersWithoutContent) {
  EXPECT_TRUE(DefineLayer("Kerb", 20));
  EXPECT_TRUE(DefineLayer("Kerb", 20)) << "the same name again";
  EXPECT_EQ(NameToLayer("Kerb"), 20);
  // Names and numbers pair one to one: a taken number refuses a second name, and a named layer
  // refuses a second number.
  EXPECT_FALSE(DefineLayer("Verge", 20)) << "20 is Kerb";
  EXPECT_FALSE(DefineLayer("Kerb", 21)) << "Kerb is 20";
  EXPECT_FALSE(DefineLayer("UI", 21)) << "the runtime's own";
  // The highest layer is 31, so 32 is the first number past the range.
  EXPECT_FALSE(DefineLayer("Sky", 32));
  EXPECT_EQ(NameToLayer("Verge"), -1);
}
