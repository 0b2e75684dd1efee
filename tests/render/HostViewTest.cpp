// ridescene-host's pictures: the `snapshot` command, --snapshot-every, and what happens without a GL driver or a
// display. Pictures never change the run: the state a script ends in is the same with and without them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "HostViewer.h"
#include "platform/media/Texture.h"
#include "support/HostRun.h"

namespace {

namespace fs = std::filesystem;

// Each line is a time in seconds, a command and its arguments. The script has no end of its own: a
// test appends its commands from 23.0 on, after the last click, and closes with its own end.
const char* kRide =
    "2.0 call AppToScene obtainUserInfo 20002,骑行者小周,http://127.0.0.1:9/avatar.jpg,script-token,bike\n"
    "3.6 call AppToScene obtainSceneType 12\n"
    "9.0 call AppToScene obtainBleState true\n"
    "20.0 call AppToScene obtainBleData 18.0,21.5,0.5,66,118,0,420,0,0,0\n"
    "21.0 click showExitGame\n"
    "22.0 click exitScence\n";

class HostViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // pictures. Whatever an earlier run left under the same name is removed first, so a file found
    // later was written by this test.
    dir = fs::temp_directory_path() / ("ridescene-view-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::optional<rs::Texture> png(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return rs::Texture::decode(bytes.str(), nullptr);
  }
  // The result points into run.lines, so the HostRun must outlive it: pass a named run, not a
  // temporary. It is null when the run printed no dump, which is why the tests assert on it before
  // reading it.
  static const nlohmann::ordered_json* lastDump(const HostRun& run) {
    const nlohmann::ordered_json* last = nullptr;
    for (const auto& line : run.lines)
      if (line.contains("dump")) last = &line["dump"];
    return last;
  }

  fs::path dir;
};

/// Sets an environment variable for the life of the scope.
class ScopedEnvironment {
 public:
  // The old value is copied into a string before the change, since setenv and unsetenv may
  // invalidate the pointer from getenv. A null value removes the variable. The name is kept as a
  // pointer only, so it has to outlive the scope, as a literal does.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // A variable that was unset before is removed again, not left behind as an empty string.
  ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(HostViewTest, TheSnapshotCommandWritesThePictureAndSaysWhere) {
  // The space in the name is deliberate: the command has to take the rest of its line as the path.
  const fs::path file = dir / "record panel.png";
  const HostRun run = runHost(std::string(kRide) + "23.0 snapshot " + file.string() + "\n23.0 dump\n23.0 end\n",
                              {"--snapshot-size", "640x360"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  const auto picture = png(file);
  ASSERT_TRUE(picture) << run.standardError;
  EXPECT_EQ(picture->width, 640);
  EXPECT_EQ(picture->height, 360);
  bool said = false;
  for (const auto& line : run.lines)
    if (line.contains("snapshot")) said = line["snapshot"] == file.string() && line["t"] == 23.0;
  EXPECT_TRUE(said);
  // The dump stands after the snapshot at the same time, 23.0, so it shows that the script
  // continues past the picture.
  ASSERT_NE(lastDump(run), nullptr);
}

TEST_F(HostViewTest, SnapshotsOnTheClockLeaveTheRunAsItWouldBe) {
  const std::string script = std::string(kRide) + "25.0 dump\n25.0 end\n";
  // Both runs get the same script and differ in the picture options only, so a difference between
  // their dumps comes from taking pictures.
  const HostRun plain = runHost(script);
  const HostRun pictured = runHost(script, {"--snapshot-every", "0.5", (dir / "shots").string(), "--snapshot-size", "320x180"});
  ASSERT_EQ(pictured.exitCode, 0) << pictured.standardError;
  ASSERT_NE(lastDump(plain), nullptr);
  ASSERT_NE(lastDump(pictured), nullptr);
  EXPECT_EQ(lastDump(plain)->dump(), lastDump(pictured)->dump());
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir / "shots")) files += entry.path().extension() == ".png";
  // 25 s at one picture every 0.5 s makes 50, from 0.5 up to and including 25.0, with none at 0.
  // The file names carry the time with three decimals, padded with zeros to six digits before the
  // point.
  EXPECT_EQ(files, 50);
  EXPECT_TRUE(fs::exists(dir / "shots" / "snapshot-000012.500.png"));
  EXPECT_TRUE(png(dir / "shots" / "snapshot-000025.000.png"));
}

TEST_F(HostViewTest, WithoutAGlDriverASnapshotIsRefusedClearlyAndTheRunGoesOn) {
  // No vendor library: the GL dispatch finds no driver at all.
  ScopedEnvironment noDriver("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl-vendor.json");
  const fs::path file = dir / "frame.png";
  const HostRun run = runHost("1.0 snapshot " + file.string() + "\n2.0 dump\n2.0 end\n");
  // A picture that can't be drawn is reported on standard error but doesn't fail the run, unlike a
  // malformed option or command, which exits with 2.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.standardError.find("no off-screen OpenGL 3.3 context"), std::string::npos) << run.standardError;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_NE(lastDump(run), nullptr);
}

TEST_F(HostViewTest, WithoutADisplayTheWindowIsRefusedClearlyAndTheRunGoesOn) {
  // Both variables are removed, because either one could still lead to a display. They come back
  // when the test's scope ends.
  ScopedEnvironment noX("DISPLAY", nullptr);
  ScopedEnvironment noWayland("WAYLAND_DISPLAY", nullptr);
  const HostRun run = runHost("2.0 dump\n2.0 end\n", {"--view"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.standardError.find("no display for a window"), std::string::npos) << run.standardError;
  EXPECT_NE(lastDump(run), nullptr);
}

TEST_F(HostViewTest, PictureOptionsOutOfRangeAreRefused) {
  // In order: a side of zero, a missing height, a width that is too large, an interval of zero and
  // an interval that is no number.
  const std::vector<std::vector<std::string>> refused = {
      {"--snapshot-size", "0x0"}, {"--snapshot-size", "1280"}, {"--snapshot-size", "9000x10"},
      {"--snapshot-every", "0", (dir / "s").string()}, {"--snapshot-every", "soon", (dir / "s").string()}};
  for (const auto& arguments : refused) {
    const HostRun run = runHost("1.0 end\n", arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments[1];
  }
  // Here the parser is called directly: it gives no size when either half is missing or negative.
  EXPECT_EQ(parsePictureSize("1920x1080"), glm::ivec2(1920, 1080));
  EXPECT_FALSE(parsePictureSize("12x"));
  EXPECT_FALSE(parsePictureSize("x12"));
  EXPECT_FALSE(parsePictureSize("-1x5"));
}

TEST_F(HostViewTest, ASnapshotNeedsAFile) {
  const HostRun run = runHost("1.0 snapshot\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.standardError.find("snapshot needs a file"), std::string::npos);
}

}  // namespace
