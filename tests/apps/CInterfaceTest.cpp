/*
 * Drives the module through its C functions as an embedding program would, and looks into the C++
 * state behind them to see what each call changed. A test fills settings from the defaults,
 * creates a module, registers a callback, runs frames and destroys the module again. Just one
 * module can exist at a time, so a test has to destroy its own before the next can create one.
 * Messages from the module are gathered through the callback, while log, training files and
 * checkpoints are looked up in a data folder under the system's temporary directory.
 */
#include "ridescene/ridescene.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/ConfigP.h"
#include "bridge/WorkoutCheckpointStore.h"
#include "kits/plans/RiderResistance.h"
#include "platform/store/Database.h"

namespace {

struct Received {
  std::vector<std::string> messages;
};

// The C callback carries no object, so `user` brings back the Received given at registration,
// which must outlive the module's use of it. The text is copied into a string, so nothing here
// depends on how long `message` stays valid.
void collect(const char* message, void* user) { static_cast<Received*>(user)->messages.emplace_back(message); }

// data_dir points into the caller's string and is not a copy: `dir` must outlive the settings and
// stay unchanged, and a temporary must not be passed. The defaults go in first because they would
// overwrite the fields set after them.
rs_settings settingsIn(const std::string& dir) {
  rs_settings settings;
  rs_settings_default(&settings);
  settings.data_dir = dir.c_str();
  settings.seed = 3;
  return settings;
}

TEST(CInterface, AHostDrivesTheModuleThroughTheCInterface) {
  const std::string dir = (std::filesystem::temp_directory_path() / "ridescene-c-interface").string();
  const rs_settings settings = settingsIn(dir);
  rs_module* module = rs_module_create(&settings);
  ASSERT_NE(module, nullptr);
  // The refusal is tried while the first module is alive; further down the same settings give a
  // module again once the first is destroyed.
  EXPECT_EQ(rs_module_create(&settings), nullptr) << "one module per process at a time";

  Received received;
  rs_module_set_host_callback(module, collect, &received);
  rs_module_run_until(module, 1.6);
  EXPECT_EQ(received.messages, std::vector<std::string>{"loadSceneType"});
  // The clock moves in whole frames, so it may miss 1.6 by up to one frame of 1/60 s.
  EXPECT_NEAR(rs_module_time(module), 1.6, 1.0 / 60);

  EXPECT_EQ(rs_module_call(module, "AppToScene", "obtainUserInfo", "5,Cleo,http://p/c.jpg,tok,boat"), 0);
  // A null object name is refused with -1, whereas the null argument in the next call is accepted
  // with 0.
  EXPECT_EQ(rs_module_call(module, nullptr, "x", "y"), -1);
  EXPECT_EQ(rs_module_call(module, "AppToScene", "obtainSceneType", nullptr), 0);
  // The name is looked at after a frame has run, with the call already made.
  rs_module_frame(module);
  EXPECT_EQ(ConfigP::nickName, "Cleo");
  rs_module_destroy(module);

  rs_module* fresh = rs_module_create(&settings);
  ASSERT_NE(fresh, nullptr);
  // ConfigP is shared by the whole process, so "Cleo" and "boat" would still be there if creating
  // a module did not reset them.
  EXPECT_EQ(ConfigP::nickName, "兑换成功v") << "a new module starts from fresh shared state";
  EXPECT_EQ(ConfigP::deviceType, "bike");
  rs_module_destroy(fresh);
  std::filesystem::remove_all(dir);
}

// The example of the README, as written: the scene number goes in before the first frame, while the loading
// screen has not started yet; it must still open the ride.
TEST(CInterface, TheReadmeExampleOpensItsScene) {
  const std::string dir = (std::filesystem::temp_directory_path() / "ridescene-c-readme").string();
  // Clears what an earlier run that was cut off may have left; stored data could change which
  // messages the module sends.
  std::filesystem::remove_all(dir);
  rs_settings s;
  rs_settings_default(&s);
  s.data_dir = dir.c_str();
  rs_module* m = rs_module_create(&s);
  ASSERT_NE(m, nullptr);
  Received received;
  rs_module_set_host_callback(m, collect, &received);
  rs_module_call(m, "AppToScene", "obtainSceneType", "12");
  while (rs_module_time(m) < 20.0) rs_module_frame(m);
  rs_module_destroy(m);
  std::filesystem::remove_all(dir);
  // The ride's HUD asks for the machine's state and its countdown begins the workout; no number is asked for.
  EXPECT_EQ(received.messages, (std::vector<std::string>{"tellMeBleState", "gameBegin"}));
}

// The log file of one frame of a module made with `settings`, whose data folder is the fresh folder `dir`.
std::string logOfOneFrame(const std::string& dir, const rs_settings& settings) {
  // The log is read after the module is destroyed and before the folder goes. Without a module a
  // marker text comes back, and a log that cannot be opened gives an empty string; in both cases
  // the caller's search fails and prints what it got.
  rs_module* module = rs_module_create(&settings);
  if (!module) return "(no module)";
  rs_module_frame(module);
  rs_module_destroy(module);
  std::ifstream in(std::filesystem::path(dir) / "outLog.txt");
  // The extra parentheses around the first iterator keep this from being read as the declaration
  // of a function.
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  return log;
}

TEST(CInterface, TheResourceFolderIsTheHostsWhenItNamesOne) {
  const std::string dir = (std::filesystem::temp_directory_path() / "ridescene-c-resources").string();
  std::filesystem::remove_all(dir);
  rs_settings settings = settingsIn(dir);
  // A folder that does not exist makes the module name it in its log, which shows that the host's
  // setting was the one used.
  settings.resource_dir = "/nonexistent/ridescene-resources";
  const std::string log = logOfOneFrame(dir, settings);
  EXPECT_NE(log.find("text resources not found: /nonexistent/ridescene-resources\n"), std::string::npos) << log;
}

TEST(CInterface, TheCaFileIsTheHostsWhenItNamesOne) {
  const std::string dir = (std::filesystem::temp_directory_path() / "ridescene-c-ca").string();
  std::filesystem::remove_all(dir);
  rs_settings settings = settingsIn(dir);
  EXPECT_EQ(settings.ca_file, nullptr) << "the system's authorities only, unless the host names a bundle";
  settings.ca_file = "/nonexistent/host-ca.pem";
  const std::string log = logOfOneFrame(dir, settings);
  EXPECT_NE(log.find("CA file not found: /nonexistent/host-ca.pem\n"), std::string::npos) << log;
}

TEST(CInterface, NullHandlesAreHarmless) {
  rs_module_frame(nullptr);
  rs_module_run_until(nullptr, 5);
  rs_module_destroy(nullptr);
  rs_settings_default(nullptr);
  EXPECT_EQ(rs_module_time(nullptr), 0.0);
  EXPECT_EQ(rs_module_call(nullptr, "a", "b", "c"), -1);
  // 50 and 25, like 30 and 5 below, are values a live module accepts, so -1 can only come from the
  // null handle.
  EXPECT_EQ(rs_module_set_rider_levels(nullptr, 50, 25), -1);
  EXPECT_EQ(rs_module_set_slope_resistance(nullptr, 30, 5), -1);
}

TEST(CInterface, TheRidersResistanceSettingsTakeLevelsInRangeOnly) {
  const std::string dir = (std::filesystem::temp_directory_path() / "ridescene-c-rider-levels").string();
  const rs_settings settings = settingsIn(dir);
  rs_module* module = rs_module_create(&settings);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(RiderResistance::levelFor(1.0), 50) << "a new module starts from the defaults";
  EXPECT_EQ(rs_module_set_rider_levels(module, 80, 40), 0);
  // One value too high, then one too low, each beside a valid partner. 80 and 40 must both
  // survive, so a refusal may not store the valid half.
  EXPECT_EQ(rs_module_set_rider_levels(module, 101, 40), -1);
  EXPECT_EQ(rs_module_set_rider_levels(module, 80, -1), -1);
  EXPECT_EQ(RiderResistance::levelFor(1.0), 80) << "refused levels change nothing";
  EXPECT_EQ(RiderResistance::levelFor(0.5), 40);
  EXPECT_EQ(rs_module_set_slope_resistance(module, 30, 2.5), 0);
  ASSERT_TRUE(RiderResistance::slope);
  // The base of 30 plus 2.5 for each percent of slope: 0.04 is 4 %, so 30 + 4 * 2.5 = 40.
  EXPECT_EQ(RiderResistance::slope->levelFor(0.04), 40);
  // First the base is out of range, then the step per percent; the level of 40 checked afterwards
  // shows that the old pair is still in force.
  EXPECT_EQ(rs_module_set_slope_resistance(module, 101, 5), -1);
  EXPECT_EQ(rs_module_set_slope_resistance(module, 30, 100.5), -1);
  EXPECT_EQ(RiderResistance::slope->levelFor(0.04), 40);
  // -1 is accepted here with 0, unlike the 101 above, because a negative base is the way to switch
  // the mode off.
  EXPECT_EQ(rs_module_set_slope_resistance(module, -1, 0), 0);
  EXPECT_FALSE(RiderResistance::slope) << "a negative base turns the slope mode off";
  rs_module_destroy(module);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A workout a killed run left in `dir`: its checkpoint, as its ride kept it at 30 s.
void leaveUnendedWorkout(const std::string& dir) {
  // The database is local, so it is closed on return, before the module opens the same file.
  rs::Database db(rs::Database::fileIn(dir));
  WorkoutCheckpointStore store(db);
  WorkoutSnapshot s;
  s.accountId = "5";
  s.scene = "bike1";
  s.sport = "Biking";
  s.endTime = "2026-12-29 10:00:30";
  // The values are filled in by position, so their order must follow the struct. They fit
  // together: 30 s from start to end, three entries in each list for three spans of ten seconds,
  // and 0.6 km, which the last track point reaches with 20 * 30 = 600 m.
  s.record = {"2026-12-29 10:00:00", "0.6", "9", "1", "30", "88", "20,21,22", "70,71,72", "0,0,0", 0};
  std::vector<TrackPoint> points;
  for (int second = 1; second <= 30; ++second) points.push_back({second, 20.0f * second, 20.0f, 70, 0});
  // ASSERT_TRUE needs a function that returns void and leaves just this helper; the caller carries
  // on.
  ASSERT_TRUE(store.save(0, s, points));
}

// Holds copies made while the module still existed, so tests can use them after it is destroyed.
// The checkpoint count is taken after that.
struct RecoveryRun {
  std::vector<std::string> messages;
  std::string tcxFile;
  std::string fitFile;
  std::size_t checkpointsLeft = 0;
};

// A module made with `change` applied to the defaults, run until it has written a training file or 2 s passed.
RecoveryRun runRecovery(const std::string& name, void (*change)(rs_settings&)) {
  const std::string dir = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::remove_all(dir);
  leaveUnendedWorkout(dir);
  rs_settings settings = settingsIn(dir);
  // Applied last, so a test's change wins over the defaults and over what settingsIn has set.
  change(settings);
  RecoveryRun run;
  rs_module* module = rs_module_create(&settings);
  if (!module) return run;
  Received received;
  rs_module_set_host_callback(module, collect, &received);
  EXPECT_EQ(rs_module_tcx_file(module), nullptr);
  EXPECT_EQ(rs_module_fit_file(module), nullptr);
  // Measured on the real clock, with a short sleep between frames. The loop ends as soon as the
  // TCX file is known; with recovery off it runs the full 2 s.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!rs_module_tcx_file(module) && std::chrono::steady_clock::now() < until) {
    rs_module_frame(module);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Copied into strings before the module is destroyed, as the pointers come from the module.
  if (const char* file = rs_module_tcx_file(module)) run.tcxFile = file;
  if (const char* file = rs_module_fit_file(module)) run.fitFile = file;
  // Destroyed first, so that the count below is read from a database the module has finished with.
  rs_module_destroy(module);
  run.messages = received.messages;
  rs::Database db(rs::Database::fileIn(dir));
  run.checkpointsLeft = WorkoutCheckpointStore(db).count();
  std::filesystem::remove_all(dir);
  return run;
}

TEST(CInterface, TheHostLearnsWhereTheTrainingFileIsAndMayTurnRecoveryOff) {
  rs_settings defaults;
  rs_settings_default(&defaults);
  EXPECT_EQ(defaults.no_recovery, 0);
  EXPECT_EQ(defaults.tell_tcx_files, 0);

  const RecoveryRun quiet = runRecovery("ridescene-c-recover", [](rs_settings&) {});
  EXPECT_EQ(quiet.checkpointsLeft, 0u);
  // The name is made of the record's start time and the account: "2026-12-29 10:00:00" and "5"
  // become 2026-12-29_10-00-00_5.
  EXPECT_TRUE(quiet.tcxFile.ends_with("/exports/2026-12-29_10-00-00_5.tcx")) << quiet.tcxFile;
  EXPECT_TRUE(quiet.fitFile.ends_with("/exports/2026-12-29_10-00-00_5.fit")) << quiet.fitFile;
  for (const auto& m : quiet.messages)
    EXPECT_FALSE(m.starts_with("tcxFile@") || m.starts_with("fitFile@")) << "not asked for";

  const RecoveryRun told = runRecovery("ridescene-c-recover-told", [](rs_settings& s) { s.tell_tcx_files = 1; });
  ASSERT_FALSE(told.tcxFile.empty());
  // Exactly one message: neither missing nor repeated in a later frame.
  EXPECT_EQ(std::count(told.messages.begin(), told.messages.end(), "tcxFile@" + told.tcxFile), 1);
  ASSERT_FALSE(told.fitFile.empty());
  EXPECT_EQ(std::count(told.messages.begin(), told.messages.end(), "fitFile@" + told.fitFile), 1);

  const RecoveryRun off = runRecovery("ridescene-c-recover-off", [](rs_settings& s) { s.no_recovery = 1; });
  EXPECT_TRUE(off.tcxFile.empty());
  EXPECT_TRUE(off.fitFile.empty());
  // With recovery off the checkpoint is neither used nor deleted, so a later start could still
  // recover the workout.
  EXPECT_EQ(off.checkpointsLeft, 1u);
}

}  // namespace
