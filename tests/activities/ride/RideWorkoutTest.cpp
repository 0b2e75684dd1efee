// Whole workouts through ridescene-host: scripted ones, and the built-in rider against the reference service.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "support/FitCheck.h"
#include "support/HostRun.h"
#include "support/KilledHost.h"
#include "support/PeerProcess.h"
#include "support/TcxCheck.h"

namespace {

using Json = nlohmann::ordered_json;
using rs::test::PeerProcess;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error, so a
// missing file shows up in the checks of the caller.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string scenario(const std::string& name) { return readFile(RIDESCENE_SOURCE_ROOT "/tests/scenarios/" + name); }

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// is written as a closing quote, an escaped quote and an opening one: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

/// Runs `ridescene-host ride ARGUMENTS` in a fresh data folder, or in `dataDir` when one is given (which is kept).
HostRun runRide(const std::vector<std::string>& arguments, const std::filesystem::path& dataDir = {}) {
  // The process id separates test processes running side by side, and the counter separates the
  // calls within one process.
  static std::atomic<int> counter{0};
  const auto dir = std::filesystem::temp_directory_path() /
                   ("ridescene-ride-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // A folder given by the caller lies outside `dir`, so the clean-up at the end leaves it for a
  // later run to read.
  const std::filesystem::path data = dataDir.empty() ? dir / "data" : dataDir;
  std::string command = quote(RIDESCENE_HOST_BINARY) + " ride --data-dir " + quote(data.string());
  for (const auto& a : arguments) command += " " + quote(a);
  command += " >" + quote((dir / "out.txt").string()) + " 2>" + quote((dir / "err.txt").string());
  HostRun run;
  const int status = std::system(command.c_str());
  // The wait status has to be decoded first. Anything but a normal exit of the shell becomes -1,
  // which no test accepts as success.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream out(readFile(dir / "out.txt"));
  // Every line that is not empty must be JSON. Parsing throws on anything else, so stray output
  // from the host fails the test.
  for (std::string line; std::getline(out, line);)
    if (!line.empty()) run.lines.push_back(Json::parse(line));
  run.standardError = readFile(dir / "err.txt");
  // Both output files have been read into `run` by now, so the folder can go.
  std::filesystem::remove_all(dir);
  return run;
}

// One text the host printed, with the time in seconds that its line carries.
struct Timed {
  double t;
  std::string text;
};

// Keeps the lines in which `key` holds a string, in the order they were printed:
// {"t":0.0,"scene":"loading"} gives 0.0 and "loading" for the key "scene". Lines where the key has
// another type are skipped.
std::vector<Timed> linesOf(const HostRun& run, const char* key) {
  std::vector<Timed> out;
  for (const auto& line : run.lines)
    if (line.contains(key) && line[key].is_string()) out.push_back({line["t"].get<double>(), line[key].get<std::string>()});
  return out;
}

std::vector<std::string> textsOf(const HostRun& run, const char* key) {
  std::vector<std::string> out;
  for (const auto& l : linesOf(run, key)) out.push_back(l.text);
  return out;
}

// Finds the dump a script asked for at time `t`, with a tiny tolerance because the times are
// floating point. The result refers into `run`, which must therefore outlive it. A missing dump
// throws, which fails the test with the time in its message.
const Json& dumpAt(const HostRun& run, double t) {
  for (const auto& line : run.lines)
    if (line.contains("dump") && std::abs(line["t"].get<double>() - t) < 1e-6) return line["dump"];
  throw std::runtime_error("no dump at " + std::to_string(t));
}

// Accepts the full path or its last parts, cut at a slash: "distance" finds a path ending in
// "/distance" but not one ending in "/recordDistance". The first match wins, so a name used twice
// needs a longer suffix. The result refers into `dump`.
const Json& widget(const Json& dump, const std::string& pathSuffix) {
  for (const auto& w : dump["widgets"]) {
    const std::string path = w["path"];
    if (path == pathSuffix || path.ends_with("/" + pathSuffix)) return w;
  }
  throw std::runtime_error("no widget " + pathSuffix);
}

const Json& userRider(const Json& dump) {
  // Objects without the field count as not being the player, so other kinds of object in the dump
  // do no harm.
  for (const auto& o : dump["objects"])
    if (o.value("isPlayer", false)) return o;
  throw std::runtime_error("no user's rider in the dump");
}

// Follows one scripted ride from the loading scene and back. The dumps are taken at fixed times:
// during the ride, at the final ranking, at the record panel two seconds later, and after the
// return.
TEST(RideWorkoutScript, TwoLapsOfBike4EndWithTheFinalRankingAndTheRecordPanel) {
  const HostRun run = runHost(scenario("ride-bike4-laps.script"), {"--api-url", "http://127.0.0.1:9/pedalix/new/api"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(textsOf(run, "scene"), (std::vector<std::string>{"loading", "bike4", "loading"}));
  const auto host = linesOf(run, "host");
  std::vector<std::string> messages;
  for (const auto& m : host) messages.push_back(m.text);
  EXPECT_EQ(messages, (std::vector<std::string>{"loadSceneType", "loadSceneType", "tellMeBleState", "gameBegin",
                                                "backToApp", "loadSceneType"}));
  // Entry 0 is the loading scene, so entry 1 is the moment bike4 became active. The host messages
  // are timed against it, with "gameBegin" due after the 9 s countdown.
  const double activated = linesOf(run, "scene")[1].t;
  EXPECT_NEAR(host[2].t, activated, 0.02);
  EXPECT_NEAR(host[3].t, activated + 9.0, 0.02);

  const Json& midway = dumpAt(run, 100.0);
  EXPECT_EQ(userRider(midway)["rounds"], 0);
  EXPECT_EQ(userRider(midway)["speed"], 18.0);
  // One object for each of the five riders.
  EXPECT_EQ(midway["objects"].size(), 5u);
  EXPECT_TRUE(widget(midway, "UIElements")["active"].get<bool>());
  EXPECT_FALSE(widget(midway, "endPanelRank")["active"].get<bool>());
  EXPECT_EQ(widget(midway, "distance")["text"], "0.89");

  const Json& finished = dumpAt(run, 345.0);
  EXPECT_EQ(userRider(finished)["rounds"], 2);
  // The rider has its own speed of 10 after the finish, in place of the 18 it had on the way.
  EXPECT_EQ(userRider(finished)["speed"], 10.0);
  EXPECT_FALSE(widget(finished, "UIElements")["active"].get<bool>());
  EXPECT_TRUE(widget(finished, "endPanelRank")["active"].get<bool>());
  std::vector<std::string> finalNames;
  for (const char* row : {"endPanelFirstPlayer", "endPanelSecondPlayer", "endPanelThirdPlayer", "endPanelFourthPlayer",
                          "endPanelFifthPlayer"})
    finalNames.push_back(widget(finished, row)["text"]);
  // The user may finish in any place, so the test asks for the name exactly once among the five
  // rows and not in a given row.
  EXPECT_EQ(std::count(finalNames.begin(), finalNames.end(), "骑行者小李"), 1);
  // The time stood still at the finish, shortly after 310 s of riding.
  EXPECT_EQ(widget(finished, "time")["text"], "00:05");

  const Json& record = dumpAt(run, 347.0);
  EXPECT_TRUE(widget(record, "endRecordPanel")["active"].get<bool>());
  // The record panel must show what stood on the HUD when the ride ended, so the distance is
  // compared with the earlier dump and not with a fixed number.
  EXPECT_EQ(widget(record, "recordDistance")["text"], widget(finished, "distance")["text"]);
  EXPECT_EQ(widget(record, "endPanelPlayerName")["text"], "骑行者小李");
  // The time is shown in hours and minutes: 310 s is 5 min 10 s and reads "00:05".
  EXPECT_EQ(widget(record, "recordTime")["text"], "00:05");
  EXPECT_EQ(dumpAt(run, 350.0)["scene"], "loading");
}

// Runs one script on each side of the 0.5 limit against the same service. The dump at 21.5 s
// catches the toast and the one at 23 s the outcome: the loading scene below the limit, the record
// panel from the limit on.
TEST(RideWorkoutScript, ExitsBelowHalfAKilometreGoBackWithoutARecordAndFromHalfOnUpload) {
  PeerProcess peer;
  ASSERT_TRUE(peer.running()) << peer.startError();
  const std::string api = peer.baseUrl() + "/pedalix/new/api";

  const HostRun below = runHost(scenario("ride-exit-049.script"), {"--api-url", api});
  ASSERT_EQ(below.exitCode, 0) << below.standardError;
  EXPECT_EQ(widget(dumpAt(below, 21.5), "toastTitle")["text"], "不足500M，不保存当前记录");
  const auto belowMessages = textsOf(below, "host");
  EXPECT_EQ(std::count(belowMessages.begin(), belowMessages.end(), "backToApp"), 1);
  EXPECT_EQ(dumpAt(below, 23.0)["scene"], "loading");

  const HostRun above = runHost(scenario("ride-exit-050.script"), {"--api-url", api});
  ASSERT_EQ(above.exitCode, 0) << above.standardError;
  EXPECT_EQ(widget(dumpAt(above, 21.5), "toastTitle")["text"], "是否退出当前训练");
  const Json& panel = dumpAt(above, 23.0);
  EXPECT_EQ(panel["scene"], "bike1");
  EXPECT_TRUE(widget(panel, "endRecordPanel")["active"].get<bool>());
  EXPECT_EQ(widget(panel, "recordDistance")["text"], "0.5");
  const auto hostMessages = textsOf(above, "host");
  EXPECT_EQ(std::count(hostMessages.begin(), hostMessages.end(), "backToApp"), 0);

  const auto records = peer.records();
  // Both rides used this service, so a count of one also proves that the ride below the limit sent
  // nothing.
  ASSERT_EQ(records.size(), 1u);
  const std::string body = records[0].dump();
  // The closing quote is part of the search, so a longer value such as 0.52 would not match.
  EXPECT_NE(body.find("[\"sumMileage\",\"0.5\"]"), std::string::npos) << body;
  EXPECT_NE(body.find("[\"accountId\",\"20002\"]"), std::string::npos) << body;
  EXPECT_NE(body.find("[\"deviceType\",\"1\"]"), std::string::npos) << body;
}

// The rider stands still after the loss, while the HUD's texts keep their last values: the
// object's speed is 0 although the speed shown is still 12.0. The HUD is hidden, but no record
// panel opens, as the ride has not been ended.
TEST(RideWorkoutScript, SignalLossFreezesTheRide) {
  const HostRun run = runHost(scenario("ride-boat1-signal-loss.script"), {"--api-url", "http://127.0.0.1:9/pedalix/new/api"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  const Json& dump = dumpAt(run, 27.0);
  EXPECT_EQ(dump["scene"], "boat1");
  EXPECT_EQ(userRider(dump)["speed"], 0.0);
  EXPECT_EQ(widget(dump, "distance")["text"], "0.8");
  EXPECT_EQ(widget(dump, "playerSpeed")["text"], "12.0");
  EXPECT_FALSE(widget(dump, "UIElements")["active"].get<bool>());
  EXPECT_FALSE(widget(dump, "endRecordPanel")["active"].get<bool>());
}

// Declared here because the next test uses it ahead of its definition.
std::filesystem::path freshDataDir();
using rs::test::checkpointIn;

// Shows which endings settle a ride. An exit removes the checkpoint whether or not a record is
// kept, and so does the machine's stop. A lost signal alone leaves it in place, as does a script
// that simply runs out.
TEST(RideWorkoutScript, ARideKeepsItsCheckpointUntilItsEndKeepsOrDiscardsItsRecord) {
  // `ending` holds script lines, each starting with its time in seconds. An empty one lets the
  // script reach its end at 45 s with the ride still going.
  const struct {
    const char* name;
    const char* distance;
    const char* ending;
    bool checkpointLeft;
  } cases[] = {
      {"unended", "0.3", "", true},
      {"exit below 0.5", "0.3", "40 click showExitGame\n41 click exitScence\n", false},
      {"exit from 0.5", "0.6", "40 click showExitGame\n41 click exitScence\n", false},
      {"signal lost", "0.6", "40 call movePlayer abortCountToScene\n", true},
      {"signal lost, then the machine's stop", "0.6",
       "40 call movePlayer abortCountToScene\n42 call AppToScene deviceStopSport 0,30,0.6,0,0,0,420,0,0,0\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so a checkpoint left by one case cannot be taken for the next
    // one's.
    const std::filesystem::path data = freshDataDir();
    // The scene is asked for at 3.6 s and the countdown takes 9 s, so the ride cannot start before
    // 12.6 s. The reading at 20 s therefore falls within the ride, and its third value is the
    // distance under test.
    const std::string script = std::string("2 call AppToScene obtainUserInfo 20002,骑行者小周,http://127.0.0.1:9/a.jpg,t,bike\n") +
                               "3.6 call AppToScene obtainSceneType 12\n" +
                               "20 call AppToScene obtainBleData 18.0,21.5," + c.distance + ",66,118,0,420,0,0,0\n" +
                               c.ending + "45 end\n";
    const HostRun run = runHost(script, {"--api-url", "http://127.0.0.1:9/pedalix/new/api"}, data);
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const Json checkpoint = checkpointIn(data);
    EXPECT_EQ(checkpoint.is_object(), c.checkpointLeft) << checkpoint.dump();
    if (checkpoint.is_object()) {
      // Of the cases that leave a checkpoint, the one at 0.3 must be marked as not kept and the
      // one at 0.6 as kept.
      EXPECT_EQ(checkpoint["kept"], std::string(c.distance) == "0.6") << "below 0.5 the ride keeps no record";
      EXPECT_EQ(checkpoint["record"]["sumMileage"], c.distance);
      EXPECT_EQ(checkpoint["scene"], "bike1");
      EXPECT_EQ(checkpoint["sport"], "Biking");
    }
    std::filesystem::remove_all(data);
  }
}

// Runs the host's built-in rider against a local service. The service belongs to the fixture
// object, which is made anew for each test, so the records counted are those of one test.
class RideWorkoutBuiltIn : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test's body from running, so no test rides without a service.
  void SetUp() override { ASSERT_TRUE(peer.running()) << peer.startError(); }
  std::string api() const { return peer.baseUrl() + "/pedalix/new/api"; }
  /// The form the service received, as name → value.
  std::map<std::string, std::string> onlyRecord() const {
    const auto records = peer.records();
    // Throws on no record as well as on several, so a test that calls this also checks that the
    // ride was uploaded exactly once.
    if (records.size() != 1) throw std::runtime_error(std::to_string(records.size()) + " records");
    std::map<std::string, std::string> form;
    for (const auto& field : records[0]["form"]) form[field[0]] = field[1];
    return form;
  }
  // The host's last line carries the record, or null when the ride kept none, so callers check for
  // an object before they read its fields. The result refers into `run`.
  static const Json& recordLine(const HostRun& run) { return run.lines.back()["record"]; }
  PeerProcess peer;
};

// Here the machine ends the workout, so the run finishes in bike1 on its record panel and does not
// return to the loading scene. The panel's values and the uploaded form must agree.
TEST_F(RideWorkoutBuiltIn, TheMachinesStopEndsAWorkoutWithItsRecordUploaded) {
  const HostRun run = runRide({"--scene", "12", "--minutes", "2", "--api-url", api()});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  const auto host = linesOf(run, "host");
  ASSERT_GE(host.size(), 3u);
  EXPECT_EQ(host[0].text, "loadSceneType");
  EXPECT_EQ(host[1].text, "tellMeBleState");
  EXPECT_EQ(host[2].text, "gameBegin");
  EXPECT_EQ(run.lines.front(), Json::parse(R"({"t":0.0,"scene":"loading"})"));
  EXPECT_EQ(textsOf(run, "scene"), (std::vector<std::string>{"loading", "bike1"}));

  const Json& record = recordLine(run);
  ASSERT_TRUE(record.is_object()) << run.lines.back().dump();
  EXPECT_EQ(record["recordTime"], "00:02");
  EXPECT_EQ(record["endPanelPlayerName"], "骑行者小王");
  // At a steady 20 km/h two minutes would give 0.667 km. The slow start takes some of that away,
  // which is why the range reaches down to 0.45.
  const double distance = parseFloat(record["recordDistance"].get<std::string>());
  // Two minutes around 20 km/h with a minute's warm-up.
  EXPECT_GT(distance, 0.45);
  EXPECT_LT(distance, 0.7);

  const auto form = onlyRecord();
  EXPECT_EQ(form.at("sumMileage"), record["recordDistance"]);
  EXPECT_EQ(form.at("sumCalorie"), record["recordCalorie"]);
  EXPECT_EQ(form.at("deviceType"), "1");
  EXPECT_EQ(form.at("accountId"), "10086");
  // The local clock may run a little past the two minutes, so up to three seconds more are
  // accepted.
  const int seconds = std::stoi(form.at("sumDuration"));
  EXPECT_GE(seconds, 120);
  EXPECT_LE(seconds, 123);
  // A sample every ten seconds of the local clock.
  const std::string pace = form.at("paceList");
  // 120 s at one sample every ten seconds makes 12 samples, and so 11 commas between them.
  EXPECT_EQ(std::count(pace.begin(), pace.end(), ','), 11);
}

// The panel shows miles while the service gets kilometres. The duration comes from the machine's
// clock, so it is exactly 5 × 60 = 300 s, without the tolerance that the local clock needs.
TEST_F(RideWorkoutBuiltIn, AConfirmedExitInMilesUploadsKilometresWithTheMachineClock) {
  const HostRun run = runRide({"--scene", "7", "--minutes", "5", "--speed", "9", "--unit", "mi", "--machine-clock",
                               "--resistance-control", "--exit", "--api-url", api()});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(textsOf(run, "scene"), (std::vector<std::string>{"loading", "boat1"}));
  const auto host = textsOf(run, "host");
  EXPECT_EQ(std::count(host.begin(), host.end(), "backToApp"), 0);
  const Json& record = recordLine(run);
  ASSERT_TRUE(record.is_object()) << run.lines.back().dump();
  EXPECT_EQ(record["recordTime"], "00:05");
  const double miles = parseFloat(record["recordDistance"].get<std::string>());
  ASSERT_GE(miles, 0.5);

  const auto form = onlyRecord();
  EXPECT_EQ(form.at("deviceType"), "2");
  EXPECT_EQ(form.at("sumDuration"), "300");
  // The conversion starts from the miles as shown, not from a finer value: 0.75 miles, for
  // example, gives 0.75 / 0.621 = 1.2077, uploaded as 1.21.
  EXPECT_NEAR(parseFloat(form.at("sumMileage")), roundHalfEven(miles / 0.621, 2), 1e-6);
}

// The laps must end the ride long before its twenty minutes are up. Two laps of 2800 units at 27
// units a second take about 207 s, or 216 s with the countdown, which stays below both limits
// checked here.
TEST_F(RideWorkoutBuiltIn, LapsThatFinishFirstEndTheWorkoutFromTheFinalRanking) {
  const HostRun run = runRide({"--scene", "14", "--minutes", "20", "--speed", "60", "--api-url", api()});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  const Json& record = recordLine(run);
  ASSERT_TRUE(record.is_object()) << run.lines.back().dump();
  // Two laps of about 2,800 units at 27 units a second: well before the twenty minutes.
  EXPECT_LT(run.lines.back()["t"].get<double>(), 9.0 + 5 * 60);
  const auto form = onlyRecord();
  EXPECT_EQ(form.at("sumMileage"), record["recordDistance"]);
  EXPECT_LT(std::stoi(form.at("sumDuration")), 5 * 60);
}

// One minute at around 20 km/h gives about 0.33 km at most, safely under the limit of 0.5. The
// exit then has to end in "backToApp" with neither a record line nor an upload.
TEST_F(RideWorkoutBuiltIn, AnExitBelowHalfAKilometreGoesBackWithoutARecord) {
  const HostRun run = runRide({"--scene", "3", "--minutes", "1", "--exit", "--api-url", api()});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(textsOf(run, "host").back(), "backToApp");
  EXPECT_TRUE(run.lines.back()["record"].is_null());
  EXPECT_TRUE(peer.records().empty());
}

// Makes an empty folder that several runs can share, with a name unique to this process and call.
// The caller removes it.
std::filesystem::path freshDataDir() {
  static std::atomic<int> counter{0};
  const auto dir = std::filesystem::temp_directory_path() /
                   ("ridescene-kill-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

using rs::test::recordOf;

// Kills a ride in the middle, then starts the host twice on the same data folder. The first start
// must upload the saved ride and write its training files, and the second must find nothing left
// to send.
TEST_F(RideWorkoutBuiltIn, ARiderKilledMidRideIsRecoveredAtTheNextStartAndUploadedOnce) {
  const std::filesystem::path data = freshDataDir();
  const pid_t rider = fork();
  ASSERT_GE(rider, 0);
  if (rider == 0) {
    // The child's output goes nowhere, so the ride's JSON lines do not mix with the test's own
    // output.
    std::freopen("/dev/null", "w", stdout);
    execl(RIDESCENE_HOST_BINARY, RIDESCENE_HOST_BINARY, "ride", "--scene", "12", "--minutes", "600", "--speed", "1",
          "--data-dir", data.c_str(), "--api-url", api().c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves without running the exit handlers or flushing
    // the buffers that the child copied from the test process.
    _exit(127);
  }
  // Killed once its checkpoint is kept for an upload and holds two minutes of riding. At 1 km/h the route's 5 km take
  // five hours of module time, seconds of the host's, so a test that looks slowly on a busy machine still finds the
  // ride running.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Leaves the loop when the checkpoint is ready or after 60 s. The checks after the kill tell the
  // two apart.
  while (std::chrono::steady_clock::now() < until) {
    const Json checkpoint = checkpointIn(data);
    // The order matters: there may be no checkpoint yet, and its fields can be read only once it
    // is an object.
    if (checkpoint.is_object() && checkpoint["kept"].get<bool>() &&
        std::stoi(checkpoint["record"]["sumDuration"].get<std::string>()) >= 120)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // SIGKILL cannot be caught, so the ride gets no chance to finish its record or tidy up.
  ASSERT_EQ(kill(rider, SIGKILL), 0);
  int status = 0;
  // Once this returns the process is gone, so the checkpoint read next can no longer change.
  ASSERT_EQ(waitpid(rider, &status, 0), rider);
  // A ride that had already ended by itself, or an exec that failed, shows up here as a normal
  // exit.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the ride ended before it was killed";
  // Read again because the ride may have saved a newer state between the last look and the kill.
  // Everything below is compared with this one.
  const Json checkpoint = checkpointIn(data);
  ASSERT_TRUE(checkpoint.is_object());
  ASSERT_TRUE(checkpoint["kept"].get<bool>());
  EXPECT_TRUE(peer.records().empty());
  const SportRecord killed = recordOf(checkpoint);
  // As the record panel shows a ride: shown distance and calories, the bike's kind, ten-second samples.
  EXPECT_EQ(killed.deviceType, "1");
  const int seconds = std::stoi(killed.sumDuration);
  // The checkpoint stands on a whole sample: 120 s goes with 12 samples, which the list holds with
  // 11 commas.
  EXPECT_EQ(seconds % 10, 0);
  EXPECT_EQ(std::count(killed.paceList.begin(), killed.paceList.end(), ',') + 1, seconds / 10);

  // The next start: the rider's account signs in, and its workouts go, the recovered one among them.
  const std::string signIn = "0 call AppToScene obtainUserInfo 10086,骑行者小王,http://127.0.0.1:9/a.jpg,demo-token,bike\n"
                             "2 end\n";
  // The same data folder as the killed ride, so this start finds its checkpoint.
  const HostRun next = runHost(signIn, {"--api-url", api()}, data);
  ASSERT_EQ(next.exitCode, 0) << next.standardError;
  const auto records = peer.records();
  ASSERT_EQ(records.size(), 1u);
  std::vector<std::pair<std::string, std::string>> form;
  for (const auto& field : records[0]["form"]) form.emplace_back(field[0], field[1]);
  // Compares the complete form, field by field and in order, with the one built from the
  // checkpoint's record. Kept as a list of pairs, it would also reveal a repeated field, which a
  // map would hide.
  EXPECT_EQ(form, Config::sportForm(killed, "10086"));
  EXPECT_TRUE(checkpointIn(data).is_null());

  const auto log = readFile(data / "outLog.txt");
  EXPECT_NE(log.find("运动记录已恢复: the workout of " + killed.startTime), std::string::npos) << log;
  const auto files = rs::test::exportedFiles(data, ".tcx");
  ASSERT_EQ(files.size(), 1u);
  const auto fit = rs::test::exportedFiles(data, ".fit");
  ASSERT_EQ(fit.size(), 1u);
  // Both files must carry the same base name, which marks them as two forms of one workout.
  EXPECT_EQ(fit[0].stem(), files[0].stem());
  const rs::test::FitSummary summary(fit[0]);
  EXPECT_EQ(summary.problems(), "");
  // The FIT file holds one record for each second ridden, so 120 s gives 120 records. The TCX
  // track points are counted the same way below.
  EXPECT_EQ(summary.records().size(), static_cast<std::size_t>(std::stoi(killed.sumDuration)));
  EXPECT_EQ(rs::test::schemaProblems(files[0]), "");
  const rs::test::TcxDocument tcx(files[0]);
  EXPECT_EQ(tcx.first("//t:Lap/t:TotalTimeSeconds"), killed.sumDuration);
  EXPECT_EQ(tcx.all("//t:Trackpoint").size(), static_cast<std::size_t>(seconds));

  const HostRun again = runHost(signIn, {"--api-url", api()}, data);
  ASSERT_EQ(again.exitCode, 0) << again.standardError;
  // The service still holds the record of the first start, so a second upload would make this two.
  EXPECT_EQ(peer.records().size(), 1u) << "recovered once, uploaded once";
  std::filesystem::remove_all(data);
}

// Follows one workout in miles through its four outputs: the record panel, the uploaded form, the
// TCX file and the FIT file. The form serves as the reference for the totals in both files.
TEST_F(RideWorkoutBuiltIn, AFinishedRideLeavesATrainingFileWithItsRecordPanelsTotals) {
  const std::filesystem::path data = freshDataDir();
  const HostRun run = runRide(
      {"--scene", "7", "--minutes", "6", "--speed", "9", "--unit", "mi", "--tell-tcx-files", "--api-url", api()}, data);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  const Json& record = recordLine(run);
  ASSERT_TRUE(record.is_object());
  const auto host = textsOf(run, "host");
  const auto told = std::find_if(host.begin(), host.end(), [](const std::string& m) { return m.starts_with("tcxFile@"); });
  ASSERT_NE(told, host.end());
  // "tcxFile@" is 8 characters long, so the path starts at index 8. The same holds for "fitFile@"
  // below.
  const std::filesystem::path file = told->substr(8);
  EXPECT_EQ(file.parent_path(), data / "exports");
  EXPECT_EQ(rs::test::schemaProblems(file), "");
  // Makes sure that a next message exists before `told[1]` reads it.
  ASSERT_NE(told + 1, host.end());
  ASSERT_TRUE(told[1].starts_with("fitFile@")) << "the FIT file is told right after its TCX file";
  const std::filesystem::path fitFile = told[1].substr(8);
  EXPECT_EQ(fitFile, data / "exports" / (file.stem().string() + ".fit"));

  const auto form = onlyRecord();
  const rs::test::TcxDocument tcx(file);
  EXPECT_EQ(tcx.first("//t:Activity/@Sport"), "Other") << "boat1 is rowed";
  EXPECT_EQ(tcx.first("//t:Lap/t:TotalTimeSeconds"), form.at("sumDuration"));
  EXPECT_NEAR(parseFloat(tcx.first("//t:Lap/t:DistanceMeters")), parseFloat(form.at("sumMileage")) * 1000, 0.01);
  // The file holds whole calories, so the form's value is rounded to the nearest one before the
  // comparison.
  EXPECT_EQ(tcx.first("//t:Lap/t:Calories"), std::to_string(std::lround(parseFloat(form.at("sumCalorie")))));
  const auto points = tcx.all("//t:Trackpoint/t:DistanceMeters");
  // Six minutes at one point a second make at least 360 points.
  ASSERT_GE(points.size(), 360u);
  // The track's last distance is the shown miles in metres, as the lap's is the record's kilometres.
  EXPECT_NEAR(parseFloat(points.back()), parseFloat(record["recordDistance"].get<std::string>()) / 0.621f * 1000, 10);

  // The FIT file as Garmin's reader has it: the same totals, sport and a record for each track point.
  const rs::test::FitSummary fit(fitFile);
  ASSERT_EQ(fit.problems(), "");
  EXPECT_EQ(fit.session()["sport"], "rowing");
  EXPECT_EQ(fit.session()["totalElapsedTime"].get<double>(), parseFloat(form.at("sumDuration")));
  EXPECT_NEAR(fit.session()["totalDistance"].get<double>(), parseFloat(form.at("sumMileage")) * 1000, 0.01);
  EXPECT_EQ(fit.session()["totalCalories"], std::lround(parseFloat(form.at("sumCalorie"))));
  ASSERT_EQ(fit.records().size(), points.size());
  // Column 1 of a FIT record is its distance, compared here with the last track point in metres.
  EXPECT_NEAR(fit.records().back()[1].get<double>(), parseFloat(points.back()), 0.06);
  std::filesystem::remove_all(data);
}

// Each set of options must be turned down with exit code 2 before the ride begins, so not even the
// first line for the loading scene is printed.
TEST(RideWorkoutOptions, RidesOnlySceneNumbersItKnowsAndSaneOptions) {
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--scene", "99"}, {"--scene", "6", "--video", "film.mp4"}, {"--scene", "12", "--unit", "furlong"},
           {"--scene", "12", "--minutes", "0"}}) {
    const HostRun run = runRide(bad);
    EXPECT_EQ(run.exitCode, 2) << bad[1];
    EXPECT_TRUE(run.lines.empty());
  }
}

}  // namespace
