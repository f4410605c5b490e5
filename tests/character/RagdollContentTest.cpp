// A ragdoll template in a scene or a prefab: one without bodies fails content
// validation, naming the file; one with a body passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "runtime/core/Content.h"
#include "runtime/core/GlobalReset.h"

using namespace bw;
namespace fs = std::filesystem;

TEST(RagdollContent, ATemplateWithoutBodiesFailsValidation) {
  ResetGlobals();
  fs::path dir = fs::temp_directory_path() / ("busway-ragdoll-" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes.json") << R"([{"index": 0, "name": "Town", "file": "scenes/Town.json"}])";
    std::ofstream(dir / "scenes/Town.json")
      << R"({"objects": [{"name": "DeadBody", "components": [{"type": "RagdollTemplate", "parts": []}],
                          "children": [{"name": "Hips"}]}]})";
  std::string saved = Content::root();
  Content::SetRoot(dir.string());
  std::string error;
  EXPECT_FALSE(Content::ValidateAll(&error));
  EXPECT_NE(error.find("scenes/Town.json"), std::string::npos) << error;
  EXPECT_NE(error.find("no bodies"), std::string::npos) << error;

  std::ofstream(dir / "scenes/Town.json")
      << R"({"objects": [{"name": "DeadBody", "components": [{"type": "RagdollTemplate",
                          "parts": [{"bone": "DeadBody/Hips", "size": [0.3, 0.3, 0.2], "mass": 10}]}],
                          "children": [{"name": "Hips"}]}]})";
  error.clear();
  EXPECT_TRUE(Content::ValidateAll(&error)) << error;

  // The same template as a prefab (a pedestrian's dead body is one) is checked as well.
  fs::create_directories(dir / "prefabs");
  std::ofstream(dir / "prefabs/DeadBody.json")
      << R"({"objects": [{"name": "DeadBody", "components": [{"type": "RagdollTemplate", "parts": []}],
                          "children": [{"name": "Hips"}]}]})";
  error.clear();
  EXPECT_FALSE(Content::ValidateAll(&error));
  EXPECT_NE(error.find("prefabs/DeadBody.json"), std::string::npos) << error;
  EXPECT_NE(error.find("no bodies"), std::string::npos) << error;
  Content::SetRoot(saved);
  fs::remove_all(dir);
  ResetGlobals();
}
