// Prefab instances in scene files: overriding the prefab's root components, adding
// components the prefab lacks (marked "add"), and adding children.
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

// Small scene documents place the prefab Van, and the cases check the objects that come out. The
// fixture writes Van.json into a throwaway content root, with a Gauge at level 3 and a child Door,
// and Load runs a document through Content::LoadDocument inside a scene build. An instance's
// component entry overrides the prefab's Gauge or, marked "add", brings a Seat.
class Gauge : public Component {
  BW_COMPONENT(Gauge)
 public:
  // The default 1 differs from the prefab's 3 and the instance's 7, so the level read back tells
  // which source won.
  int level = 1;
  void Fields(FieldVisitor& v) override { v.Field("level", level); }
};

class Seat : public Component {
  BW_COMPONENT(Seat)
 public:
  Ref<GameObject> door;
  Ref<GameObject> cushion;
  // The names given here are the keys the documents use, so renaming one means changing the JSON
  // as well.
  void Fields(FieldVisitor& v) override {
    v.Field("door", door);
    v.Field("cushion", cushion);
  }
};

struct PrefabInstanceTest : ::testing::Test {
  fs::path dir;
  std::string oldRoot;
  void SetUp() override {
    bw::ResetGlobals();
    oldRoot = Content::root();
    dir = fs::temp_directory_path() /
          ("busway-prefab-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "prefabs");
    // The temporary stream closes at the end of this statement, so the prefab is complete on disk
    // before SetRoot.
    std::ofstream(dir / "prefabs" / "Van.json") << R"({"objects": [{"name": "Van",
        "components": [{"type": "Gauge", "level": 3}],
        "children": [{"name": "Door"}]}]})";
    Content::SetRoot(dir.string());
  }
  void TearDown() override {
    Content::SetRoot(oldRoot);
    bw::ResetGlobals();
    fs::remove_all(dir);
  }
  std::vector<GameObject*> Load(const std::string& text, std::string* error) {
    // The text must be well-formed JSON, because parse throws on anything else. A document that is
    // refused for its content reports through error instead, so EndBuild still runs.
    SceneManager::BeginBuild();
    auto roots = Content::LoadDocument(nlohmann::json::parse(text), "test", nullptr, error);
    SceneManager::EndBuild();
    return roots;
  }
};

}  // namespace

BW_REGISTER_COMPONENT(Gauge);
// Documents name components by text. Without this line Seat would be refused as an unknown
// component, as Nope is below.
BW_REGISTER_COMPONENT(Seat);

TEST_F(PrefabInstanceTest, AddsMarkedComponentsAndChildrenBesideTheOverrides) {
  std::string error;
  auto roots = Load(R"({"objects": [{"prefab": "prefabs/Van.json", "name": "Van2",
      "components": [{"type": "Gauge", "level": 7},
                     {"type": "Seat", "add": true, "door": "./Door", "cushion": "./Cushion"}],
      "children": [{"name": "Cushion"}]}]})",
                    &error);
  // Stops the case when the document was refused, since roots[0] needs an element.
  ASSERT_EQ(roots.size(), 1u) << error;
  GameObject* van = roots[0];
  ASSERT_EQ(van->name, "Van2");
  EXPECT_EQ(van->GetComponent<Gauge>()->level, 7) << "the override wins over the prefab's value";
  EXPECT_EQ(van->GetComponents<Gauge>().size(), 1u) << "an override does not add a second one";
  Seat* seat = van->GetComponent<Seat>();
  ASSERT_NE(seat, nullptr);
  // The added component reaches both the prefab's child and the instance's own child.
  EXPECT_EQ(seat->door.get(), van->transform()->Find("Door")->gameObject());
  EXPECT_EQ(seat->cushion.get(), van->transform()->Find("Cushion")->gameObject());
}

TEST_F(PrefabInstanceTest, RefusesUnmarkedNewComponentsAndMisplacedMarks) {
  struct Case {
    const char* doc;
    const char* errorHas;
  };
  // The third case writes the mark as a text and gets the same message as a mark on a plain
  // object. The fourth carries a proper mark, but no component type is registered under its name.
  const Case cases[] = {
      // A component the prefab lacks without the mark reads as a misspelt override.
      {R"({"objects": [{"prefab": "prefabs/Van.json", "components": [{"type": "Seat"}]}]})",
       "the prefab has no Seat to override"},
      // The mark only makes sense on a prefab instance.
      {R"({"objects": [{"name": "Plain", "components": [{"type": "Seat", "add": true}]}]})", "prefab instance adds"},
      {R"({"objects": [{"prefab": "prefabs/Van.json", "components": [{"type": "Seat", "add": "yes"}]}]})",
       "prefab instance adds"},
      {R"({"objects": [{"prefab": "prefabs/Van.json", "components": [{"type": "Nope", "add": true}]}]})",
       "unknown component 'Nope'"},
  };
  // Nothing is reset between cases; the object count of 0 at the end of each also shows that the
  // next one starts from an empty engine.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    std::string error;
    auto roots = Load(c.doc, &error);
    EXPECT_TRUE(roots.empty());
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    EXPECT_EQ(Engine::Get().objectCount(), 0u) << "a refused file leaves nothing behind";
  }
}
