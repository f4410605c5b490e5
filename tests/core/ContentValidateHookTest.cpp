// Content validation runs the components' own data checks and names the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Fields.h"

using namespace bw;
namespace fs = std::filesystem;

namespace {
// A throwaway content folder with one faulty level is validated, corrected and validated again.
// The component defined here objects while its stop count is below one, and the test looks for
// that complaint, prefixed with the object's path, in the combined error text. The content root is
// global state, so the test saves it before switching and puts it back at the end.
class NeedsStops : public Component {
  BW_COMPONENT(NeedsStops)
 public:
  int stops = 0;
  void Fields(FieldVisitor& v) override { v.Field("stops", stops); }
  void Validate(std::vector<std::string>& problems) override {
    if (stops < 1) problems.push_back(gameObject()->path() + ": a level needs a stop");
  }
};
BW_REGISTER_COMPONENT(NeedsStops);
}  // namespace

TEST(ContentValidateHook, AComponentsOwnCheckFailsValidationWithTheFileAndPath) {
  Engine::Get().Reset();
  fs::path dir = fs::temp_directory_path() / ("busway-validate-" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes.json") << R"([{"index": 0, "name": "Splash", "file": "scenes/A.json"},
                                            {"index": 1, "name": "Level", "file": "scenes/B.json"}])";
  std::ofstream(dir / "scenes/A.json") << R"({"objects": []})";
  // The stops field is left out, so it keeps its default of 0 and fails the check. The temporary
  // stream closes at the end of the statement, so the text is on disk before validation reads it.
  std::ofstream(dir / "scenes/B.json")
      << R"({"objects": [{"name": "Levels", "children": [{"name": "L1", "components": [{"type": "NeedsStops"}]}]}]})";
  std::string saved = Content::root();
  Content::SetRoot(dir.string());
  std::string error;
  // EXPECT lets the test go on after a failure, so the root is still restored and the folder
  // deleted.
  EXPECT_FALSE(Content::ValidateAll(&error));
  EXPECT_NE(error.find("scenes/B.json"), std::string::npos) << error;
  EXPECT_NE(error.find("Levels/L1: a level needs a stop"), std::string::npos) << error;

  std::ofstream(dir / "scenes/B.json")
      << R"({"objects": [{"name": "L1", "components": [{"type": "NeedsStops", "stops": 2}]}]})";
  error.clear();
  EXPECT_TRUE(Content::ValidateAll(&error)) << error;
  Content::SetRoot(saved);
  fs::remove_all(dir);
  Engine::Get().Reset();
}
