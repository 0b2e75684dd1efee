// Whole kart races through `ridescene-host ride --scene 2`: the built-in rider and user from the lobby to the
// result, against the reference service.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "support/HostRun.h"
#include "support/PeerProcess.h"

namespace {

using Json = nlohmann::ordered_json;
using rs::test::PeerProcess;

/// `ridescene-host ride` with `arguments`.
HostRun ride(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "ride");
  return runHostWith(arguments);
}

std::vector<std::string> textsOf(const HostRun& run, const char* key) {
  std::vector<std::string> out;
  for (const auto& line : run.lines)
    if (line.contains(key) && line[key].is_string()) out.push_back(line[key].get<std::string>());
  return out;
}

TEST(KartRaceHost, TheBuiltInRiderRacesFromTheLobbyToTheResultAndTheRecordIsUploaded) {
  PeerProcess peer;
  ASSERT_TRUE(peer.running()) << peer.startError();
  const HostRun run = ride({"--scene", "2", "--minutes", "6", "--speed", "25", "--character", "5", "--track",
                                   "2", "--api-url", peer.baseUrl() + "/pedalix/new/api"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(textsOf(run, "scene"), (std::vector<std::string>{"loading", "PropLobby", "loadingScene", "PropGameScene"}));
  const auto host = textsOf(run, "host");
  EXPECT_EQ(std::count(host.begin(), host.end(), "gameBegin"), 1);
  EXPECT_EQ(std::count(host.begin(), host.end(), "backToApp"), 0);
  EXPECT_TRUE(textsOf(run, "ignored").empty());

  const Json& record = run.lines.back()["record"];
  ASSERT_TRUE(record.is_object()) << run.lines.back().dump();
  const std::string distance = record["Distance"];
  ASSERT_TRUE(distance.ends_with("  Km")) << distance;
  EXPECT_TRUE(record["Calorie"].get<std::string>().ends_with("  Kcal"));

  const auto records = peer.records();
  ASSERT_EQ(records.size(), 1u);
  std::map<std::string, std::string> form;
  for (const auto& field : records[0]["form"]) form[field[0]] = field[1];
  EXPECT_EQ(form.at("sumMileage"), distance.substr(0, distance.size() - 4));
  EXPECT_EQ(form.at("deviceType"), "bike");
  EXPECT_EQ(form.at("accountId"), "10086");
  // The snow track is about 2,840 units: well over a minute and a half at 25 a second after a minute's warm-up,
  // even with its speed pads, and well within the rider's six minutes.
  const int seconds = std::stoi(form.at("sumDuration"));
  EXPECT_GT(seconds, 100);
  EXPECT_LT(seconds, 200);
  const std::string pace = form.at("paceList");
  EXPECT_GE(std::count(pace.begin(), pace.end(), ','), 10);
}

TEST(KartRaceHost, TheSameSeedsRaceTheSameRace) {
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

ReadmeExample readmeKartExample() {
  std::ifstream in(RIDESCENE_SOURCE_ROOT "/README.md");
  const std::string prompt = "$ ridescene-host ride --scene 2 ";
  ReadmeExample example;
  std::string line;
  while (std::getline(in, line) && !line.starts_with(prompt)) {
  }
  std::istringstream words(line.substr(prompt.size() - std::string("--scene 2 ").size()));
  for (std::string word; words >> word;) example.arguments.push_back(word);
  while (std::getline(in, line) && line.starts_with("{")) example.lines.push_back(line);
  return example;
}

TEST(KartRaceHost, TheReadmesExampleRaceShowsWhatTheCommandPrints) {
  const ReadmeExample example = readmeKartExample();
  ASSERT_FALSE(example.arguments.empty());
  ASSERT_GE(example.lines.size(), 5u);
  std::vector<std::string> arguments = example.arguments;
  // Nowhere to upload to: the lines are the same either way.
  arguments.insert(arguments.end(), {"--api-url", "http://127.0.0.1:9/pedalix/new/api"});
  const HostRun run = ride(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  std::vector<std::string> printed;
  std::istringstream out(run.standardOutput);
  for (std::string line; std::getline(out, line);) printed.push_back(line);
  EXPECT_EQ(printed, example.lines);
}

TEST(KartRaceHost, CharactersAndTracksTheLobbyDoesNotOfferAreRefused) {
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--scene", "2", "--character", "11"}, {"--scene", "2", "--track", "3"}, {"--scene", "2", "--track", "-1"},
           {"--scene", "2", "--speed", "500"}}) {
    const HostRun run = ride(bad);
    EXPECT_EQ(run.exitCode, 2) << bad[2] << " " << bad[3];
    EXPECT_TRUE(run.lines.empty());
    EXPECT_FALSE(run.standardError.empty());
  }
}

}  // namespace
