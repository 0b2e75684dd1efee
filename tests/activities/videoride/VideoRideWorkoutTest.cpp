// Whole video rides through ridescene-host's built-in rider: a film made at test time on a route of our own, the
// ride to 98 % of the film, the record it uploads to the reference service, and the films and options it refuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "activities/videoride/VideoRideFixture.h"
#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "platform/media/Texture.h"
#include "support/FitCheck.h"
#include "support/HostRun.h"
#include "support/KilledHost.h"
#include "support/PeerProcess.h"
#include "support/TcxCheck.h"
#include "support/TrainingFilesCheck.h"
#include "support/TestFilms.h"

namespace videoride::test {
namespace {

using Json = nlohmann::ordered_json;

// A straight route of 1.5 km filmed at 8 m/s: a film of 187.5 s.
constexpr int kPoints = 76;
// Must agree with the route built in SetUpTestSuite: 76 points 20 m apart leave 75 gaps, 75 * 20 =
// 1500 m, and 8 is the speed written for the route. Change the spacing, the point count or the
// speed there and this length has to follow, or the film and the route no longer end together.
constexpr double kFilmSeconds = 1500.0 / 8.0;

// Film and resource folder are static, so the suite encodes the film once and the tests share
// both. A test that needs another route table must therefore work on a copy of its own, as the
// one-point test does, and not write into `resources`.
class VideoRideWorkoutTest : public ::testing::Test {
 protected:
  // The order matters: the folder has to exist before ffmpeg writes into it, and the resources are
  // copied before the route table is written, since the copy would otherwise be laid over the
  // test's own table.
  static void SetUpTestSuite() {
    folder = std::make_unique<rs::test::FilmFolder>();
    // Ten frames a second for 187.5 s make 1875 small frames, which keeps encoding short. With -g
    // 50 a key frame comes at least every 50 frames, that is every 5 s of film.
    folder->ffmpeg("-f lavfi -i testsrc=size=64x36:rate=10 -t " + std::to_string(kFilmSeconds) +
                   " -c:v libx264 -preset ultrafast -g 50 ride.mp4");
    resources = folder->path() / "data";
    copyResources(resources);
    const auto [position, speeds] = straightRoute(kPoints, 20.0f, 0.5f, "8");
    // Opening the stream truncates the copied table, so the header and this one row are all it
    // holds. The stream is a temporary: it is flushed and closed at the end of the statement,
    // before a host process can read the file. Binary mode keeps the \r\n as written.
    std::ofstream(resources / "Data" / "Vector3Data.txt", std::ios::binary)
        << "Id,Note,Type,Position,SpeedList\r\n1,test,Video," << position << "," << speeds << "\r\n";
  }
  static void TearDownTestSuite() { folder.reset(); }

  // The resource folder goes in front of the word "ride" and the caller's arguments after it.
  // Without a `dataDir` an empty path is handed on to runHostWith.
  static HostRun ride(std::vector<std::string> arguments, const std::filesystem::path& dataDir = {}) {
    std::vector<std::string> all = {"--resource-dir", resources.string(), "ride"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runHostWith(all, dataDir);
  }
  // Gives time and text of each line that carries `key`, in the order the host printed them, so
  // tests can index the result as a sequence. A line whose value under `key` is not a string is
  // passed over.
  static std::vector<std::pair<double, std::string>> linesOf(const HostRun& run, const char* key) {
    std::vector<std::pair<double, std::string>> out;
    for (const auto& line : run.lines)
      if (line.contains(key) && line[key].is_string()) out.emplace_back(line["t"].get<double>(), line[key]);
    return out;
  }
  static std::string film() { return (folder->path() / "ride.mp4").string(); }

  static inline std::unique_ptr<rs::test::FilmFolder> folder;
  static inline std::filesystem::path resources;
};

// The rider's 28.8 km/h are 28.8 / 3.6 = 8 m/s, the speed the film was shot at, so film time and
// ride time run nearly alike and the bounds below can be worked out from kFilmSeconds.
TEST_F(VideoRideWorkoutTest, TheBuiltInRiderRidesTheFilmToItsEndAndTheRecordIsUploaded) {
  rs::test::PeerProcess peer;
  ASSERT_TRUE(peer.running()) << peer.startError();
  const std::string slope = (folder->path() / "slope.png").string();
  rs::test::FilmFolder data;
  const HostRun run = ride({"--scene", "18", "--video", film(), "--speed", "28.8", "--slope-png", slope,
                            "--tell-tcx-files", "--api-url", peer.baseUrl() + "/pedalix/new/api"},
                           data.path());
  ASSERT_EQ(run.exitCode, 0) << run.standardError;

  const auto scenes = linesOf(run, "scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1].second, "ARScene");
  const auto host = linesOf(run, "host");
  // Stops the test here when messages are missing, because entries 1 and 2 are read next and the
  // time of entry 2 is the start that the durations are measured from.
  ASSERT_GE(host.size(), 3u);
  EXPECT_EQ(host[1].second, "tellMeBleState");
  EXPECT_EQ(host[2].second, "gameBegin");
  const double begin = host[2].first;
  EXPECT_GE(begin, scenes[1].first) << "the ride begins when the film plays";

  // At the film's own speed (after a minute's warm-up) the film reaches 98 % after about three minutes.
  const Json& last = run.lines.back();
  ASSERT_TRUE(last["record"].is_object()) << last.dump();
  const double ended = last["t"].get<double>() - 3.0;
  // 98 % of 187.5 s is 183.75 s. The lower bound allows a ride 15 % quicker, 183.75 / 1.15 = 159.8
  // s; the upper one adds a minute for the warm-up, 243.75 s.
  EXPECT_GT(ended - begin, 0.98 * kFilmSeconds / 1.15);
  EXPECT_LT(ended - begin, 0.98 * kFilmSeconds + 60.0);
  // 98 % of the 1.5 km route is 1.47 km. The range from 1.0 to 1.6 leaves room for the slower
  // warm-up, yet fails if the figure came in metres.
  const double distance = parseFloat(last["record"]["recordDistance"].get<std::string>());
  EXPECT_GT(distance, 1.0);
  EXPECT_LT(distance, 1.6);

  const auto records = peer.records();
  ASSERT_EQ(records.size(), 1u);
  // The form arrives as name and value pairs. In a map the checks don't depend on field order, and
  // at() throws for a missing name, which fails the test and does not compare with an empty value.
  std::map<std::string, std::string> form;
  for (const auto& field : records[0]["form"]) form[field[0]] = field[1];
  // The machine reports kilometres: the service gets them as they are.
  EXPECT_EQ(form.at("sumMileage"), last["record"]["recordDistance"].get<std::string>());
  EXPECT_EQ(form.at("deviceType"), "bike");
  EXPECT_EQ(form.at("accountId"), "10086");
  const int seconds = std::stoi(form.at("sumDuration"));
  // The uploaded duration is in whole seconds and is held against the host's own clock lines,
  // hence a tolerance of 2 s and not equality.
  EXPECT_NEAR(seconds, ended - begin, 2.0);
  const std::string pace = form.at("paceList");
  // One pace value for each full ten seconds, separated by commas: 187 s give 187 / 10 = 18 values
  // and so 17 commas.
  EXPECT_EQ(std::count(pace.begin(), pace.end(), ','), seconds / 10 - 1);

  // The record it uploads is its training file's, told to the host.
  const auto told = std::find_if(host.begin(), host.end(), [](const auto& m) { return m.second.starts_with("tcxFile@"); });
  ASSERT_NE(told, host.end());
  // Cuts off "tcxFile@", which is 8 characters long; what remains is the path.
  const std::filesystem::path tcx = told->second.substr(8);
  rs::test::expectTrainingFilesOf(tcx, form, seconds, "cycling");

  std::ifstream png(slope, std::ios::binary);
  std::stringstream bytes;
  bytes << png.rdbuf();
  // The picture is decoded from its bytes, so a file that exists but is empty or broken fails
  // here, before its width and height are read through the pointer.
  const auto picture = rs::Texture::decode(bytes.str(), nullptr);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 256);
  EXPECT_EQ(picture->height, 100);
}

// Kills a ride once its checkpoint is far enough on, then starts the host twice on the same data
// folder. The first start should upload the record and write the training file, the second should
// find nothing left to do.
TEST_F(VideoRideWorkoutTest, ARiderKilledMidFilmIsRecoveredAtTheNextStartWithItsTrainingFileOnce) {
  rs::test::PeerProcess peer;
  ASSERT_TRUE(peer.running()) << peer.startError();
  const std::string api = peer.baseUrl() + "/pedalix/new/api";
  rs::test::FilmFolder data;
  // At 3 km/h the half kilometre the record needs takes ten minutes, the film's end half an hour: a test that looks
  // slowly on a busy machine still finds the ride running.
  const auto killed = rs::test::killOnceCheckpointed(
      {"--resource-dir", resources.string(), "ride", "--scene", "18", "--video", film(), "--speed", "3", "--api-url", api},
      data.path(), 620);
  // The ride is killed on a checkpoint of 620 s, just past the 600 s that 0.5 km take at 3 km/h.
  // An object here means there was such a checkpoint; the lines below depend on its contents.
  ASSERT_TRUE(killed.is_object()) << "the ride ended, or kept no checkpoint of ten minutes, before it was killed";
  EXPECT_TRUE(peer.records().empty());
  // Taken from the checkpoint before the host starts again, since recovery removes it. This copy
  // is the yardstick for both the upload and the training file.
  const SportRecord record = rs::test::recordOf(killed);
  EXPECT_EQ(record.deviceType, "bike") << "the host's device, as the record panel uploads it";
  EXPECT_EQ(killed["scene"], "ARScene");

  // Signs in as account 10086, the same number that sportForm is given below, and ends after 2 s
  // of script.
  const std::string signIn = "0 call AppToScene obtainUserInfo 10086,骑行者小王,http://127.0.0.1:9/a.jpg,demo-token,bike\n"
                             "2 end\n";
  for (int run = 0; run < 2; ++run) {
    const HostRun next = runHost(signIn, {"--api-url", api}, data.path());
    ASSERT_EQ(next.exitCode, 0) << next.standardError;
  }
  const auto records = peer.records();
  ASSERT_EQ(records.size(), 1u) << "recovered once, uploaded once";
  // A vector of pairs and not a map, so the comparison also covers the order of the fields and any
  // name sent twice.
  std::vector<std::pair<std::string, std::string>> form;
  for (const auto& field : records[0]["form"]) form.emplace_back(field[0], field[1]);
  EXPECT_EQ(form, Config::sportForm(record, "10086"));
  EXPECT_TRUE(rs::test::checkpointIn(data.path()).is_null());
  const auto files = rs::test::exportedFiles(data.path(), ".tcx");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(rs::test::schemaProblems(files[0]), "");
  const rs::test::TcxDocument tcx(files[0]);
  EXPECT_EQ(tcx.first("//t:Lap/t:TotalTimeSeconds"), record.sumDuration);
  // One track point for each second of the recorded duration: a record of 620 s needs 620 of them.
  EXPECT_EQ(tcx.all("//t:Trackpoint").size(), static_cast<std::size_t>(std::stoi(record.sumDuration)));
}

TEST_F(VideoRideWorkoutTest, AFilmThatCannotPlayEndsTheHostWithTheModulesReason) {
  // gone.mp4 is never made in the folder. The options themselves are acceptable, so the host
  // starts and fails later with exit code 1, where refused options give 2.
  const HostRun missing = ride({"--scene", "18", "--video", (folder->path() / "gone.mp4").string()});
  EXPECT_EQ(missing.exitCode, 1);
  const std::string why = "the film cannot play: 视频播放错误: cannot open the film";
  EXPECT_NE(missing.standardError.find(why), std::string::npos)
      << missing.standardError;
  EXPECT_TRUE(linesOf(missing, "record").empty());
  for (const auto& [t, message] : linesOf(missing, "host")) EXPECT_NE(message, "gameBegin");
}

/// A script that hands over the film, opens the video ride, rides it for half a minute and dumps the state, with a
/// snapshot line at each of `snapshots` (seconds of module clock).
std::string scriptedRide(const std::string& film, const std::vector<double>& snapshots,
                         const std::filesystem::path& pictures) {
  // The three calls share the time 2.0 and rely on the order they are written in: user first, then
  // the film, then the scene number that opens the ride.
  std::ostringstream s;
  s << "2.0 call AppToScene obtainUserInfo 20002,骑行者小周,http://127.0.0.1:9/avatar.jpg,script-token,bike\n"
    << "2.0 call AppToScene obtainLocalVideo " << film << "\n"
    << "2.0 call AppToScene obtainSceneType 18\n";
  std::vector<std::pair<double, std::string>> lines;
  // Fifteen readings two seconds apart, from 8.0 to 36.0, with a first value that climbs from 20
  // to 34, so the state keeps changing up to shortly before the dump.
  for (int k = 0; k < 15; ++k)
    lines.emplace_back(8.0 + 2.0 * k, "call AppToScene obtainBleData " + std::to_string(20 + k) +
                                          ".0,10.0,0.2,70,120,0,300,0,0,0");
  for (double t : snapshots) lines.emplace_back(t, "snapshot " + (pictures / (std::to_string(t) + ".png")).string());
  // Readings and snapshots are collected separately and must go out in time order. The sort is
  // stable, so a snapshot at 8.0 would still come after the reading at 8.0.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [t, command] : lines) s << t << " " << command << "\n";
  s << "40.0 dump\n40.0 end\n";
  return s.str();
}

/// The lines of a run but its snapshot lines.
std::vector<std::string> withoutSnapshots(const HostRun& run) {
  // Each line is turned into its JSON text. Key order is kept by the ordered JSON type, so
  // comparing two runs also compares the order of keys within a line.
  std::vector<std::string> out;
  for (const auto& line : run.lines)
    if (!line.contains("snapshot")) out.push_back(line.dump());
  return out;
}

TEST_F(VideoRideWorkoutTest, AScriptedVideoRideGivesTheSameLinesEveryRunWithOrWithoutSnapshots) {
  const std::vector<std::string> options = {"--resource-dir", resources.string(), "--snapshot-size", "64x36"};
  const std::string plain = scriptedRide(film(), {}, folder->path());
  const HostRun first = runHost(plain, options);
  ASSERT_EQ(first.exitCode, 0) << first.standardError;
  const auto host = linesOf(first, "host");
  const auto begun = std::find_if(host.begin(), host.end(), [](const auto& h) { return h.second == "gameBegin"; });
  ASSERT_NE(begun, host.end()) << "the ride begins within the script";
  // 8.0 is the time of the first reading: the ride has to begin without waiting for one.
  EXPECT_LT(begun->first, 8.0) << "the film opens within a frame of the scene";
  // The dump must be the last line, otherwise the comparisons below would pass without having
  // compared the final state.
  ASSERT_TRUE(first.lines.back().contains("dump"));

  const HostRun second = runHost(plain, options);
  ASSERT_EQ(second.exitCode, 0) << second.standardError;
  EXPECT_EQ(withoutSnapshots(second), withoutSnapshots(first));

  // Snapshots wait for the film's frames; the module's clock and state do not move for them.
  const HostRun photographed = runHost(scriptedRide(film(), {3.0, 6.5, 7.0, 21.0, 33.3}, folder->path()), options);
  ASSERT_EQ(photographed.exitCode, 0) << photographed.standardError;
  EXPECT_EQ(withoutSnapshots(photographed), withoutSnapshots(first));
}

TEST_F(VideoRideWorkoutTest, ARouteOfOnePointEndsTheHostAtOnceWithTheReason) {
  const std::filesystem::path data = folder->path() / "one-point";
  // A copy of its own, because the row written next would spoil the route for the tests that use
  // the shared folder.
  copyResources(data);
  std::ofstream(data / "Data" / "Vector3Data.txt", std::ios::binary)
      << "Id,Note,Type,Position,SpeedList\r\n1,dot,Video,5*5*5,6\r\n";
  // Goes to runHostWith directly, since ride() would put the suite's resource folder in.
  const HostRun run = runHostWith({"--resource-dir", data.string(), "ride", "--scene", "18", "--video", film()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.standardError.find("the route cannot be ridden: 路线无法骑行: "), std::string::npos)
      << run.standardError;
  const auto host = linesOf(run, "host");
  ASSERT_FALSE(host.empty());
  EXPECT_EQ(host.back().second, "backToApp");
  EXPECT_LT(host.back().first, 10.0) << "at once, not after the host's wait for the ride";
  for (const auto& [t, message] : host) EXPECT_NE(message, "gameBegin");
}

TEST_F(VideoRideWorkoutTest, OptionsThatCannotBeRiddenAreRefusedBeforeAnything) {
  // In turn: no film given, a film for scene 12, a film path with a comma in it, and a film for
  // scene 23. The scene numbers differ, so arguments[1] is enough to name the failing case.
  const std::vector<std::vector<std::string>> refused = {
      {"--scene", "18"},
      {"--scene", "12", "--video", film()},
      {"--scene", "19", "--video", "/tmp/a,b.mp4"},
      {"--scene", "23", "--video", film()},
  };
  for (const auto& arguments : refused) {
    const HostRun run = ride(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments[1];
    // Not one line of output shows that the refusal came before the module had started to report
    // anything.
    EXPECT_TRUE(run.lines.empty()) << arguments[1];
  }
}

}  // namespace
}  // namespace videoride::test
