// A screenshot the real binary cannot write in full is refused with the reason, and no
// cut-off PNG is left where it was asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BuswayProcess.h"

using namespace scenario;
namespace fs = std::filesystem;

// Each case starts the binary afresh with two control lines, frames and then a screenshot, and
// checks the reply, the target file and the folder around it. A last run without any limit shows
// that the same request can succeed, so the refusals come from the obstacles set up here.
TEST(ScreenshotScenario, AScreenshotThatCannotBeWrittenWholeIsRefusedAndLeavesNothing) {
  TempDir dir;
  fs::create_directories(dir / "full");
  // /dev/full can be opened, but every write to it fails with "no space left".
  fs::create_symlink("/dev/full", dir / "device.png");
  std::ofstream(dir / "kept.png") << "the screenshot taken before";
  // Being root is not enough in some containers, so a harmless command is tried in a new mount
  // namespace first.
  const bool privateMounts = geteuid() == 0 && std::system("unshare -m --propagation private true >/dev/null 2>&1") == 0;
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> wrapper;
    const char* reasonHas;
    std::string before;  // what the file held before ("" when absent)
  };
  // A file size limit makes every write past 20 KiB (40 blocks of 512 bytes) fail as a
  // full disk would; the signal it raises is ignored so that the write returns the error.
  const std::vector<std::string> sizeLimit = {"sh", "-c", "trap '' XFSZ; ulimit -f 40; exec \"$@\"", "sh"};
  // The last "sh" in a wrapper fills $0, so "$@" holds just the command that follows it.
  std::vector<Case> cases = {
      {"a disk that fills up", dir / "shot.png", sizeLimit, "too large", ""},
      {"a full disk over an older screenshot", dir / "kept.png", sizeLimit, "too large", "the screenshot taken before"},
      {"a device, not a file", dir / "device.png", {}, "not a regular file", ""},
      {"a folder that does not exist", dir / "none/shot.png", {}, "No such file", ""},
  };
  // The tmpfs is mounted inside the run's own namespace and goes away with it, so nothing has to
  // be unmounted here.
  if (privateMounts)
    cases.push_back({"a full file system",
                     dir / "full/shot.png",
                     {"unshare", "-m", "--propagation", "private", "sh", "-c",
                      "mount -t tmpfs -o size=32k tmpfs \"$FULL\" && exec \"$@\"", "sh"},
                     "No space left",
                     ""});
  else
    std::printf("note: no private mount namespace here; the full file system case is left out\n");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A raw literal would keep \n as two characters, so the newline comes from an ordinary literal
    // joined to it.
    std::string input = R"({"cmd":"frames","count":2})" "\n" +
                        json{{"cmd", "screenshot"}, {"file", c.file}}.dump() + "\n";
    RunResult r = RunBusway({"--headless", "--offscreen", "--control", "--data-dir", dir / "data"}, input, 60,
                            {"FULL=" + (dir / "full"), "MESA_GLES_VERSION_OVERRIDE=3.0", "LIBGL_ALWAYS_SOFTWARE=1"},
                            c.wrapper);
    auto answers = r.answers();
    // Stops the test here, since indexing a missing answer below would be undefined.
    ASSERT_EQ(answers.size(), 2u) << r.out << r.err;
    ASSERT_TRUE(answers[0]["ok"]) << answers[0].dump();
    EXPECT_EQ(answers[1]["ok"], false) << answers[1].dump();
    std::string error = answers[1].value("error", "");
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.reasonHas), std::string::npos) << error;
    if (c.before.empty()) {
      // exists() follows links and finds the device behind device.png, so that case passes by
      // still being a link.
      EXPECT_TRUE(!fs::exists(c.file) || fs::is_symlink(c.file)) << "a cut-off file was left";
    } else {
      std::ifstream in(c.file);
      std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Compared inside EXPECT_TRUE so that a failure prints a size, not the bytes of an image.
      EXPECT_TRUE(now == c.before) << "the older screenshot was changed (" << now.size() << " bytes now)";
    }
    for (auto& e : fs::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
  }

  // The same request with room to write: the whole PNG.
  RunResult ok = RunBusway({"--headless", "--offscreen", "--control", "--data-dir", dir / "data"},
                           R"({"cmd":"frames","count":2})" "\n" +
                               json{{"cmd", "screenshot"}, {"file", dir / "good.png"}}.dump() + "\n",
                           60, {"MESA_GLES_VERSION_OVERRIDE=3.0", "LIBGL_ALWAYS_SOFTWARE=1"});
  auto answers = ok.answers();
  ASSERT_EQ(answers.size(), 2u) << ok.out << ok.err;
  EXPECT_EQ(answers[1]["ok"], true) << answers[1].dump();
  std::ifstream png(dir / "good.png", std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  // A PNG starts with the byte 0x89 and then these three letters; the zeroed buffer makes a
  // missing file fail here.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  // Over 40960 bytes, the image fits neither the 20480-byte limit nor the 32768-byte tmpfs.
  EXPECT_GT(fs::file_size(dir / "good.png"), 40u * 1024) << "the size limit above must cut this PNG";
}
