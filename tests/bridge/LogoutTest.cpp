/*
 * Follows log lines from rs::Log into Logout. A line waits in mWriteTxt until a frame, or the
 * closing of the module, writes it to outLog.txt in the data folder; errors and exceptions also
 * enter mLines, the list behind the on-screen logLines text. The tests therefore log first, let a
 * frame pass with runFor or runUntil, and only then read the file back.
 */
#include "bridge/Logout.h"

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"
#include "support/ModuleFixture.h"

namespace {

class LogoutTest : public ModuleFixture {
 protected:
  std::string file() const {
    std::ifstream in(dataDir / "outLog.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(LogoutTest, EveryLineGoesToTheFileInOrderAndErrorsToTheScreen) {
  runUntil(0.1);
  rs::Log::info("plain");
  rs::Log::warning("careful");
  rs::Log::assertion("assumed");
  rs::Log::error("broken");
  runFor(0.05);
  const std::string text = file();
  EXPECT_NE(text.find("plain\ncareful\nassumed\nbroken\n"), std::string::npos);
  // The single error fills both entries, its line and then its stack trace; the info, warning and
  // assertion lines add none.
  ASSERT_EQ(Logout::mLines.size(), 2u);
  EXPECT_EQ(Logout::mLines[0], "broken");
  auto* shown = rs::SceneObject::find("logLines")->getComponent<rs::Text>();
  EXPECT_NE(shown->text.find("broken"), std::string::npos);
}

TEST_F(LogoutTest, AShortVisitsFileBeginsWithTheLinesLoggedWhileTheModuleWasBuilt) {
  // The fixture's first module is closed so that the receiver, registered before the next start,
  // hears that module's whole build. It is removed again before any frame runs, so `built` holds
  // the build's lines alone.
  module.reset();
  std::string built;
  const int receiver = rs::Log::addReceiver(
      [&built](const std::string& line, const std::string&, rs::LogKind) { built += line + '\n'; });
  start();  // the loading screen logs while its scene is built, before the first frame
  rs::Log::removeReceiver(receiver);
  ASSERT_FALSE(built.empty());
  runUntil(5);  // the loading screen asks the host for a scene twice; nothing else is logged
  const std::string text = file();
  // Only the beginning is compared, because frames may add lines after those of the build.
  EXPECT_EQ(text.substr(0, built.size()), built) << text;
}

TEST_F(LogoutTest, TheScreenKeepsTheLastTwentyOneLines) {
  runUntil(0.1);
  for (int i = 0; i < 30; ++i) rs::Log::exception("failure " + std::to_string(i));
  // Thirty failures make 60 entries, of which numbers 39 to 59 stay. Entry 39 is the trace of
  // failure 19, so index 1 holds failure 20, index 19 holds failure 29 and the last index holds
  // its empty trace.
  ASSERT_EQ(Logout::mLines.size(), 21u);
  // Each failure brings its line and its stack trace (empty outside a call): the last 21 start with a trace.
  EXPECT_EQ(Logout::mLines[1], "failure 20");
  EXPECT_EQ(Logout::mLines[19], "failure 29");
  EXPECT_EQ(Logout::mLines.back(), "");
}

TEST_F(LogoutTest, TheFileIsEmptiedOncePerRunAndKeepsEveryScenesLines) {
  runUntil(0.1);
  rs::Log::info("first run");
  runFor(0.05);
  restart();
  runUntil(0.1);
  rs::Log::info("second run, loading");
  // Leaves the loading screen for a ride within the same run; that change of scene must not empty
  // the file again.
  call("AppToScene", "obtainSceneType", "12");
  runFor(8);
  rs::Log::info("second run, ride");
  runFor(0.05);
  const std::string text = file();
  EXPECT_EQ(text.find("first run"), std::string::npos);
  EXPECT_NE(text.find("second run, loading"), std::string::npos);
  EXPECT_NE(text.find("second run, ride"), std::string::npos);
}

TEST_F(LogoutTest, LinesLoggedAfterTheLastFrameAreWrittenWhenTheModuleCloses) {
  runUntil(0.1);
  rs::Log::warning("after the last frame");
  module.reset();
  EXPECT_NE(file().find("after the last frame\n"), std::string::npos) << file();

  // A module closed before its first frame still empties the last run's file and writes its own lines.
  start();
  rs::Log::info("a run without frames");
  module.reset();
  const std::string text = file();
  EXPECT_EQ(text.find("after the last frame"), std::string::npos) << text;
  EXPECT_NE(text.find("a run without frames\n"), std::string::npos) << text;
}

TEST_F(LogoutTest, AFloodOfLinesInOneFrameReachesTheFileWholeAndInOrder) {
  runUntil(0.1);
  // Lines written before the flood are skipped by their length, so the comparison covers this
  // test's lines alone.
  const std::size_t before = file().size();
  constexpr int kLines = 200000;
  std::string expected;
  for (int i = 0; i < kLines; ++i) {
    const std::string line = "warning " + std::to_string(i);
    expected += line + '\n';
    rs::Log::warning(line);
  }
  runFor(1.0 / 60);
  EXPECT_TRUE(Logout::mWriteTxt.empty());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on failure, each almost
  // three megabytes long.
  EXPECT_TRUE(file().substr(before) == expected) << "the file differs from the lines logged";
}

// The process may not grow a file past a size: writes beyond it fail, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code under test can handle.
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    // Only the soft limit drops; the hard limit stays, so the destructor may raise the soft one
    // again without privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previousHandler_);
  }
  // A copy would restore the limit and the handler a second time, at the wrong moment.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previousHandler_ = SIG_DFL;
};

TEST_F(LogoutTest, AFailedWriteKeepsTheRestPendingAndEveryLineReachesTheFileOnce) {
  runUntil(0.1);
  const std::size_t before = file().size();
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    const std::string line = "line " + std::to_string(i) + std::string(40, '.');
    expected += line + '\n';
    rs::Log::info(line);
  }
  {
    // Each line takes 47 to 49 bytes, so 1000 bytes end inside the 22nd line. The next write has
    // to go on from that very byte, or the final comparison finds a gap or a repeat.
    FileSizeLimit limit(before + 1000);
    runFor(1.0 / 60);
    EXPECT_LE(std::filesystem::file_size(dataDir / "outLog.txt"), before + 1000);
    EXPECT_FALSE(Logout::mWriteTxt.empty()) << "what the full disk did not take stays pending";
  }
  // The limit ended with the block above, so this frame can write what was left pending.
  runFor(1.0 / 60);
  EXPECT_TRUE(Logout::mWriteTxt.empty());
  EXPECT_EQ(file().substr(before), expected);
}

}  // namespace
