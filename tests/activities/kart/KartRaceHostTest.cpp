// Whole kart races through `ridescene-host ride --scene 2`: the built-in rider and user from the lobby to the
// result, against the reference service.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "support/FitCheck.h"
#include "support/HostRun.h"
#include "support/KilledHost.h"
#include "support/PeerProcess.h"
#include "support/TcxCheck.h"
#include "support/TrainingFilesCheck.h"

namespace {

using Json = nlohmann::ordered_json;
using rs::test::PeerProcess;

/// `ridescene-host ride` with `arguments`.
HostRun ride(std::vector<std::string> arguments, const std::filesystem::path& dataDir = {}) {
  // The vector is a copy, so a caller can pass the same arguments to several runs.
  arguments.insert(arguments.begin(), "ride");
  return runHostWith(arguments, dataDir);
}

// Collects the strings under `key` in the order printed. Lines where the key holds something else,
// such as an object, are passed over.
std::vector<std::string> textsOf(const HostRun& run, const char* key) {
  std::vector<std::string> out;
  for (const auto& line : run.lines)
    if (line.contains(key) && line[key].is_string()) out.push_back(line[key].get<std::string>());
  return out;
}

TEST(KartRaceHost, TheBuiltInRiderRacesFromTheLobbyToTheResultAndTheRecordIsUploaded) {
  PeerProcess peer;
  ASSERT_TRUE(peer.running()) << peer.startError();
  // The process id keeps test processes running side by side apart, and the removal clears what an
  // earlier process with the same id may have left.
  const auto data = std::filesystem::temp_directory_path() / ("ridescene-kart-files-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  const HostRun run = ride({"--scene", "2", "--minutes", "6", "--speed", "25", "--character", "5", "--track",
                                   "2", "--tell-tcx-files", "--api-url", peer.baseUrl() + "/pedalix/new/api"},
                           data);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(textsOf(run, "scene"), (std::vector<std::string>{"loading", "PropLobby", "loadingScene", "PropGameScene"}));
  const auto host = textsOf(run, "host");
  EXPECT_EQ(std::count(host.begin(), host.end(), "gameBegin"), 1);
  EXPECT_EQ(std::count(host.begin(), host.end(), "backToApp"), 0);
  const auto told = std::find_if(host.begin(), host.end(), [](const std::string& m) { return m.starts_with("tcxFile@"); });
  ASSERT_NE(told, host.end()) << "the race's training file";
  // "tcxFile@" is 8 characters long; the rest of the message is the path.
  const std::filesystem::path tcx = told->substr(8);
  EXPECT_TRUE(textsOf(run, "ignored").empty());

  // The result is on the last line the host prints.
  const Json& record = run.lines.back()["record"];
  ASSERT_TRUE(record.is_object()) << run.lines.back().dump();
  const std::string distance = record["Distance"];
  ASSERT_TRUE(distance.ends_with("  Km")) << distance;
  EXPECT_TRUE(record["Calorie"].get<std::string>().ends_with("  Kcal"));

  const auto records = peer.records();
  ASSERT_EQ(records.size(), 1u);
  std::map<std::string, std::string> form;
  for (const auto& field : records[0]["form"]) form[field[0]] = field[1];
  // The unit, two spaces and "Km", is 4 characters: "0.60  Km" is compared as "0.60".
  EXPECT_EQ(form.at("sumMileage"), distance.substr(0, distance.size() - 4));
  EXPECT_EQ(form.at("deviceType"), "bike");
  EXPECT_EQ(form.at("accountId"), "10086");
  // The snow track is about 2,840 units: well over a minute and a half at 25 a second after a minute's warm-up,
  // even with its speed pads, and well within the rider's six minutes.
  const int seconds = std::stoi(form.at("sumDuration"));
  // 2,840 / 25 is about 114 s at full speed. The slower warm-up adds to that and the speed pads
  // take some off, hence the wide range.
  EXPECT_GT(seconds, 100);
  EXPECT_LT(seconds, 200);
  const std::string pace = form.at("paceList");
  // Ten commas separate eleven samples; at one every ten seconds, that takes about 110 seconds of
  // racing.
  EXPECT_GE(std::count(pace.begin(), pace.end(), ','), 10);

  // The training files are in the data directory, so this check has to come before its removal.
  rs::test::expectTrainingFilesOf(tcx, form, seconds, "cycling");
  std::filesystem::remove_all(data);
}

// The kart race keeps its record whatever the distance: one killed after a minute is recovered as its finish would
// have uploaded it then.
TEST(KartRaceHost, ARaceKilledMidWayIsRecoveredAtTheNextStartWithItsTrainingFileOnce) {
  PeerProcess peer;
  ASSERT_TRUE(peer.running()) << peer.startError();
  const std::string api = peer.baseUrl() + "/pedalix/new/api";
  const auto data = std::filesystem::temp_directory_path() / ("ridescene-kart-killed-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  // At speed 3 a minute covers only about 180 units and the rider has an hour, so the host is
  // killed well before the finish. Anything but an object back means that no checkpoint of 60
  // seconds was caught in time.
  const auto killed = rs::test::killOnceCheckpointed(
      {"ride", "--scene", "2", "--minutes", "60", "--speed", "3", "--api-url", api}, data, 60);
  ASSERT_TRUE(killed.is_object()) << "the race ended, or kept no checkpoint of a minute, before it was killed";
  EXPECT_TRUE(peer.records().empty());
  // The record in the checkpoint at the kill is the yardstick for the upload and the training file
  // below.
  const SportRecord record = rs::test::recordOf(killed);
  EXPECT_EQ(record.deviceType, "bike");

  // The script signs the user in and ends two seconds later without opening a race, so an upload
  // in these runs can only be the recovered one.
  const std::string signIn = "0 call AppToScene obtainUserInfo 10086,骑行者小王,http://127.0.0.1:9/a.jpg,demo-token,bike\n"
                             "2 end\n";
  // Both runs use the killed race's data directory: the first recovers the record, and the second
  // must find nothing left to send.
  for (int run = 0; run < 2; ++run) {
    const HostRun next = runHost(signIn, {"--api-url", api}, data);
    ASSERT_EQ(next.exitCode, 0) << next.standardError;
  }
  const auto records = peer.records();
  ASSERT_EQ(records.size(), 1u) << "recovered once, uploaded once";
  // A list of pairs, unlike a map, also compares the order of the fields and would show a field
  // sent twice.
  std::vector<std::pair<std::string, std::string>> form;
  for (const auto& field : records[0]["form"]) form.emplace_back(field[0], field[1]);
  EXPECT_EQ(form, Config::sportForm(record, "10086"));
  const auto files = rs::test::exportedFiles(data, ".tcx");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(rs::test::schemaProblems(files[0]), "");
  EXPECT_EQ(rs::test::TcxDocument(files[0]).first("//t:Lap/t:TotalTimeSeconds"), record.sumDuration);
  std::filesystem::remove_all(data);
}

TEST(KartRaceHost, TheSameSeedsRaceTheSameRace) {
  // Both the rider's seed and the scene's seed are fixed; the promise is for runs that share the
  // two of them.
  const std::vector<std::string> arguments = {"--scene", "2", "--minutes", "4", "--speed", "30", "--track", "0",
                                              "--rider-seed", "9", "--seed", "4", "--api-url",
                                              "http://127.0.0.1:9/pedalix/new/api"};
  const HostRun first = ride(arguments);
  const HostRun second = ride(arguments);
  ASSERT_EQ(first.exitCode, 0) << first.standardError;
  EXPECT_EQ(first.lines, second.lines);
}

/// The README's example race: its command's arguments after "ride", and the lines it shows that command printing.
struct ReadmeExample {
  std::vector<std::string> arguments;
  std::vector<std::string> lines;
};

// Finds the first kart race command in the README, splits it at white space and takes the lines
// right below it that start with "{". The first other line ends the example. An argument
// containing a space would be split in two.
ReadmeExample readmeKartExample() {
  std::ifstream in(RIDESCENE_SOURCE_ROOT "/README.md");
  const std::string prompt = "$ ridescene-host ride --scene 2 ";
  ReadmeExample example;
  std::string line;
  while (std::getline(in, line) && !line.starts_with(prompt)) {
  }
  // The prompt matched above ends in "--scene 2 ", which must stay among the arguments, so the cut
  // is made that much earlier. "ride" is cut off because ride() puts it in front again.
  std::istringstream words(line.substr(prompt.size() - std::string("--scene 2 ").size()));
  for (std::string word; words >> word;) example.arguments.push_back(word);
  while (std::getline(in, line) && line.starts_with("{")) example.lines.push_back(line);
  return example;
}

TEST(KartRaceHost, TheReadmesExampleRaceShowsWhatTheCommandPrints) {
  const ReadmeExample example = readmeKartExample();
  ASSERT_FALSE(example.arguments.empty());
  // Guards against a README whose example was moved or shortened, where the comparison would prove
  // little.
  ASSERT_GE(example.lines.size(), 5u);
  std::vector<std::string> arguments = example.arguments;
  // Nowhere to upload to: the lines are the same either way.
  arguments.insert(arguments.end(), {"--api-url", "http://127.0.0.1:9/pedalix/new/api"});
  const HostRun run = ride(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  std::vector<std::string> printed;
  std::istringstream out(run.standardOutput);
  for (std::string line; std::getline(out, line);) printed.push_back(line);
  // Compares the text as printed, not parsed JSON, so the order of keys and the form of numbers
  // must match the README too.
  EXPECT_EQ(printed, example.lines);
}

TEST(KartRaceHost, CharactersAndTracksTheLobbyDoesNotOfferAreRefused) {
  // Characters run from 0 to 10 and tracks from 0 to 2, so 11 and 3 are the first numbers past the
  // end. Each case keeps its option and value at positions 2 and 3, which the failure message
  // relies on.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--scene", "2", "--character", "11"}, {"--scene", "2", "--track", "3"}, {"--scene", "2", "--track", "-1"},
           {"--scene", "2", "--speed", "500"}}) {
    const HostRun run = ride(bad);
    EXPECT_EQ(run.exitCode, 2) << bad[2] << " " << bad[3];
    // No lines at all: the command is refused before any scene is reported.
    EXPECT_TRUE(run.lines.empty());
    EXPECT_FALSE(run.standardError.empty());
  }
}

}  // namespace
