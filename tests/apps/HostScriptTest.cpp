/*
 * Runs the host program on short timed scripts and checks what comes back: the JSON lines it
 * prints, its standard error and its exit code. Most tests hand script text, flags and sometimes a
 * data folder to runHost, then search the returned lines by key. Settings that may also come from
 * the environment are set in this process just before a run and removed straight after it, so one
 * case cannot leak into the next. Tests that need stored workouts write them through the module's
 * own stores and close the database before the host opens the same folder.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "bridge/WorkoutCheckpointStore.h"
#include "bridge/WorkoutRecordStore.h"
#include "platform/store/Database.h"
#include "support/HostRun.h"
#include "support/PeerProcess.h"
#include "support/TestAuthority.h"

namespace {

using Json = nlohmann::ordered_json;

// Keeps the messages in printed order with repeats, so a test can compare the whole conversation
// at once. Lines of other kinds, such as scenes and dumps, are passed over.
std::vector<std::string> hostMessages(const HostRun& run) {
  std::vector<std::string> messages;
  for (const auto& line : run.lines)
    if (line.contains("host")) messages.push_back(line["host"].get<std::string>());
  return messages;
}

// Returns the first widget whose path ends with the suffix, or null. The pointer leads into the
// dump itself, so the dump must outlive it.
const Json* findWidget(const Json& dump, const std::string& pathSuffix) {
  for (const auto& w : dump["widgets"]) {
    const std::string path = w["path"];
    // The length test must come first: sizes are unsigned, and subtracting a longer suffix from a
    // shorter path would wrap to a huge position, on which compare throws.
    if (path.size() >= pathSuffix.size() && path.compare(path.size() - pathSuffix.size(), pathSuffix.size(), pathSuffix) == 0)
      return &w;
  }
  return nullptr;
}

// The script also holds a comment, an empty line and a command placed after end, and the run must
// still finish with exit code 0.
TEST(HostScript, AVisitPrintsRequestsScenesAndDumpsWithoutTheToken) {
  const HostRun run = runHost(
      "# a visit\n"
      "\n"
      "2 call AppToScene obtainUserInfo 9,Ann,http://p/a.jpg,s3cret-token,bike\n"
      "3.6 call AppToScene obtainSceneType 12\n"
      "12 dump\n"
      "12 call AppToScene tellAppBack\n"
      "14 dump\n"
      "14 end\n"
      "15 call AppToScene never\n");
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(hostMessages(run), (std::vector<std::string>{"loadSceneType", "loadSceneType", "tellMeBleState", "backToApp",
                                                         "loadSceneType"}));
  // The run starts with the loading screen the module opens on, like every later scene.
  EXPECT_EQ(run.lines.front(), Json::parse(R"({"t":0.0,"scene":"loading"})"));
  // The first command is due at 2, so a line at 1.5 comes from the module starting up and not from
  // the script.
  EXPECT_EQ(run.lines.at(1)["t"], 1.5);
  std::vector<std::string> scenes;
  std::vector<Json> dumps;
  for (const auto& line : run.lines) {
    if (line.contains("scene")) scenes.push_back(line["scene"]);
    if (line.contains("dump")) dumps.push_back(line["dump"]);
    // The whole line is searched as text, so the token is caught under whatever key it might
    // appear. Looking for its first part also catches a shortened token.
    EXPECT_EQ(line.dump().find("s3cret"), std::string::npos);
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"loading", "bike1", "loading"}));
  // Stops here on a wrong count, because the checks below index both dumps. The first was taken at
  // 12 in the bike scene, the second at 14 after the return to loading.
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["scene"], "bike1");
  EXPECT_EQ(dumps[0]["state"]["ConfigP.nickName"], "Ann");
  EXPECT_FALSE(dumps[0]["state"].contains("ConfigP.token"));
  EXPECT_EQ(dumps[1]["state"]["ConfigP.loadSceneName"], "Loading");
  EXPECT_EQ(dumps[1]["state"]["RaceConfig.socketId"], "123");
  const Json* bar = findWidget(dumps[1], "loadingSlider");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ((*bar)["kind"], "slider");
}

// The folders named here do not exist, so the module's complaint tells which one it chose. In the
// last case both are given and the flag's folder must be the one named.
TEST(HostScript, TheResourceFolderComesFromTheFlagElseTheEnvironmentElseTheSourceTree) {
  struct Case {
    const char* flag;
    const char* environment;
    const char* used;  // null: the source tree's data/, which exists
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr},
      {"/nonexistent/flag-resources", nullptr, "/nonexistent/flag-resources"},
      {nullptr, "/nonexistent/env-resources", "/nonexistent/env-resources"},
      {"/nonexistent/flag-resources", "/nonexistent/env-resources", "/nonexistent/flag-resources"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"--log"};
    if (c.flag) arguments.insert(arguments.end(), {"--resource-dir", c.flag});
    // The host takes its environment from this process. The variable is removed before the first
    // assertion, since a failed ASSERT leaves the test at once and would keep it set.
    if (c.environment) ::setenv("RIDESCENE_RESOURCE_DIR", c.environment, 1);
    const HostRun run = runHost("1 end\n", arguments);
    ::unsetenv("RIDESCENE_RESOURCE_DIR");
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    // The module checks its resource folder while it is built; --log copies that line too.
    if (c.used)
      EXPECT_NE(run.standardError.find(std::string("[error] text resources not found: ") + c.used), std::string::npos)
          << run.standardError;
    else
      EXPECT_EQ(run.standardError.find("text resources not found"), std::string::npos) << run.standardError;
  }
}

// The variable is read by value and not just by presence: "1" turns recovery off, while "0" leaves
// it on as if unset.
TEST(HostScript, RecoveryIsTurnedOffByTheFlagElseTheEnvironment) {
  const struct {
    bool flag;
    const char* environment;
    bool recovers;
  } cases[] = {{false, nullptr, true}, {true, nullptr, false}, {false, "1", false}, {false, "0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.flag ? "flag " : "") + (c.environment ? c.environment : "-"));
    // The process id keeps test programs running side by side out of each other's folder. Clearing
    // it first means each case starts with just the checkpoint saved below.
    const auto data = std::filesystem::temp_directory_path() / ("ridescene-recovery-flag-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    {
      // The inner scope closes this database before the host starts on the same file.
      rs::Database db(rs::Database::fileIn(data));
      WorkoutSnapshot s;
      s.record.startTime = "2026-12-29 10:00:00";
      s.record.sumMileage = "2";
      s.record.sumDuration = "600";
      s.endTime = "2026-12-29 10:10:00";
      ASSERT_TRUE(WorkoutCheckpointStore(db).save(0, s, {}));
    }
    // A loopback address keeps the recovered workout from going to an outside server.
    std::vector<std::string> arguments = {"--log", "--api-url", "http://127.0.0.1:9/pedalix/new/api"};
    if (c.flag) arguments.push_back("--no-recovery");
    if (c.environment) ::setenv("RIDESCENE_NO_RECOVERY", c.environment, 1);
    const HostRun run = runHost("1 end\n", arguments, data);
    ::unsetenv("RIDESCENE_NO_RECOVERY");
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    // The two log lines exclude each other: a run either restores the checkpoint or says it was
    // left, and both checks together would catch a run that did neither or both.
    EXPECT_EQ(run.standardError.find("运动记录已恢复") != std::string::npos, c.recovers) << run.standardError;
    EXPECT_EQ(run.standardError.find("checkpoints are left for a later start") != std::string::npos, !c.recovers);
    std::filesystem::remove_all(data);
  }
}

// The peer serves with a certificate from an authority made for this test. Without that
// authority's file the host must fail to deliver, yet still exit with 0 and keep the workout.
TEST(HostScript, TheCaFileComesFromTheFlagElseTheEnvironmentAndCertificatesAreAlwaysVerified) {
  rs::test::TestAuthority authority;
  ASSERT_TRUE(authority.ready()) << authority.error();
  rs::test::PeerProcess peer(rs::test::PeerTls{authority.certFile(), authority.keyFile(), authority.caFile()});
  ASSERT_TRUE(peer.running()) << peer.startError();
  struct Case {
    const char* name;
    bool flag;
    bool environment;
    bool delivered;
  };
  const Case cases[] = {
      {"neither", false, false, false},
      {"flag", true, false, true},
      {"environment", false, true, true},
  };
  // One peer serves all three cases and its records add up, so the expected totals are 0, 1 and 2
  // as the cases go by.
  std::size_t delivered = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A workout kept by an earlier run: the host's sign-in sends it.
    std::string pattern = (std::filesystem::temp_directory_path() / "ridescene-host-ca-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
    const std::filesystem::path dataDir = ::mkdtemp(pattern.data());
    // Opens the database anew on each call and closes it on return, so the count is what the host
    // left on disk.
    const auto storedRecords = [&] {
      rs::Database db(rs::Database::fileIn(dataDir));
      return WorkoutRecordStore(db).count();
    };
    {
      rs::Database db(rs::Database::fileIn(dataDir));
      const WorkoutRecordStore::Fields fields = {{"accountId", "77"},  {"startTime", "2026-12-29 10:00:00"},
                                                 {"sumMileage", "2"},  {"sumDuration", "600"},
                                                 {"sumCalorie", "30"}, {"deviceType", c.name}};
      // Stored for account 77, the same id that the script signs in with below.
      ASSERT_TRUE(WorkoutRecordStore(db).add("77", fields).has_value());
    }
    std::vector<std::string> arguments = {"--api-url", peer.baseUrl() + "/pedalix/new/api"};
    if (c.flag) arguments.insert(arguments.end(), {"--ca-file", authority.caFile()});
    if (c.environment) ::setenv("RIDESCENE_CA_FILE", authority.caFile().c_str(), 1);
    const HostRun run = runHost("0.5 call AppToScene obtainUserInfo 77,Ann,http://p/a.jpg,tok,bike\n1 end\n",
                                arguments, dataDir);
    ::unsetenv("RIDESCENE_CA_FILE");
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    if (c.delivered) ++delivered;
    EXPECT_EQ(peer.records().size(), delivered);
    // A delivered workout leaves the store; one that was not delivered stays there.
    EXPECT_EQ(storedRecords(), c.delivered ? 0u : 1u);
    std::filesystem::remove_all(dataDir);
  }
}

// Ignoring the press is not an error. The two lines are the opening scene and the report; end
// prints none.
TEST(HostScript, PointerOnAHiddenWidgetIsReportedAsIgnored) {
  const HostRun run = runHost("1 press DragPanel/dragCtrl/plus\n1 end\n");
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[1]["ignored"], "DragPanel/dragCtrl/plus");
}

// The expected text starts at the colon before the line number, and lines count from 1: in the
// first case "1 dump" is accepted and "soon" on the second line is refused.
TEST(HostScript, ScriptErrorsNameTheLineAndExitTwo) {
  struct Case {
    const char* script;
    const char* reason;
  };
  // The number 86400.5 is finite and well formed but still refused, so times have an upper limit
  // besides having to be numbers.
  const Case cases[] = {
      {"1 dump\nsoon dump\n", ":2: bad time"},
      {"2 dump\n1 dump\n", ":2: time goes back"},
      {"1 jump\n", ":1: unknown command"},
      {"1 click noSuchWidget\n", ":1: no widget"},
      {"1 call AppToScene\n", ":1: call needs"},
      // Times that would never be reached.
      {"inf dump\n", ":1: bad time \"inf\""},
      {"1 dump\ninfinity dump\n", ":2: bad time \"infinity\""},
      {"1e300 dump\n", ":1: bad time \"1e300\""},
      {"86400.5 dump\n", ":1: bad time \"86400.5\""},
      {"nan dump\n", ":1: bad time \"nan\""},
      // A byte-order mark past the start of the file is shown, not hidden in the time.
      {"1 dump\n\xEF\xBB\xBF" "2 dump\n", ":2: bad time \"\\xef\\xbb\\xbf2\""},
      {"1\n", ":1: a command must follow the time"},
  };
  for (const auto& c : cases) {
    const HostRun run = runHost(c.script);
    EXPECT_EQ(run.exitCode, 2) << c.script;
    EXPECT_NE(run.standardError.find(c.reason), std::string::npos) << run.standardError;
  }
}

TEST(HostScript, AScriptAsEditorsWriteItRuns) {
  // A byte-order mark before the first line, blanks doubled between words, the full widget path a dump prints.
  const HostRun run = runHost(
      "\xEF\xBB\xBF" "0.5 dump\n"
      "1  click   MusicManager/MusicPlayer(Clone)/Panel/Arrow\n"
      "1.5\tpress MusicManager/MusicPlayer(Clone)/DragPanel/dragCtrl/plus \n"
      "2   end\n");
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  std::vector<Json> dumps, ignored;
  for (const auto& line : run.lines) {
    if (line.contains("dump")) dumps.push_back(line);
    if (line.contains("ignored")) ignored.push_back(line);
  }
  ASSERT_EQ(dumps.size(), 1u);
  // Reading 0.5 shows that the byte-order mark was dropped before the time was parsed.
  EXPECT_EQ(dumps[0]["t"], 0.5);
  // The hidden button is found by its path and reported as ignored, under the name the script gave.
  ASSERT_EQ(ignored.size(), 1u);
  EXPECT_EQ(ignored[0]["ignored"], "MusicManager/MusicPlayer(Clone)/DragPanel/dragCtrl/plus");
}

// A folder given as the script is refused with a reason of its own. Zero, negative and non-numeric
// frame rates must each produce a message that names the flag.
TEST(HostScript, UsageErrorsExitTwo) {
  const std::string folder = std::filesystem::temp_directory_path().string();
  const HostRun directory = runHostWith({folder});
  EXPECT_EQ(directory.exitCode, 2);
  EXPECT_NE(directory.standardError.find("cannot open script " + folder + ": it is a directory"), std::string::npos)
      << directory.standardError;
  for (const char* fps : {"0", "-5", "many"}) {
    const HostRun run = runHost("1 end\n", {"--fps", fps});
    EXPECT_EQ(run.exitCode, 2) << fps;
    EXPECT_NE(run.standardError.find("--fps"), std::string::npos) << run.standardError;
  }
  // std::system returns a wait status, not the exit code, so it has to be unpacked. The inner
  // quotes keep a binary path with spaces in one piece.
  const int help = std::system("'" RIDESCENE_HOST_BINARY "' --help >/dev/null");
  EXPECT_TRUE(WIFEXITED(help) && WEXITSTATUS(help) == 0) << "help asked for is no error";
}

// Compares the parsed lines in order, times included, so a value taken from the wall clock or from
// an unseeded generator would make the runs differ.
TEST(HostScript, TheSameScriptAndSeedGiveTheSameLines) {
  const std::string script =
      "3.6 call AppToScene obtainSceneType 12\n"
      "15 call AppToScene obtainBleData 20,1,0.1,60,90,0,10,0,0,0\n"
      "25 dump\n"
      "25 end\n";
  const HostRun a = runHost(script, {"--seed", "7"});
  const HostRun b = runHost(script, {"--seed", "7"});
  ASSERT_EQ(a.exitCode, 0) << a.standardError;
  EXPECT_EQ(a.lines, b.lines);
}

}  // namespace
