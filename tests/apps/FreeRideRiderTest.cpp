// Two ridescene-host processes, each with its built-in rider, in one "bikeRoom" of the reference room server: each
// sees the other appear, move at its broadcast speed and rank, and ends with its record panel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "support/HostRun.h"
#include "support/PeerProcess.h"

namespace {

using rs::test::PeerProcess;

HostRun rideTheRoom(const PeerProcess& rooms, const std::string& nickName, const std::string& speed,
                    const std::string& seed) {
  return runHostWith({"ride", "--scene", "6", "--minutes", "0.2", "--speed", speed, "--rider-seed", seed, "--user",
                      "1008" + seed + "," + nickName + ",http://127.0.0.1:1/avatars/a.jpg,token,bike", "--room-url",
                      rooms.wsUrl(), "--api-url", "http://127.0.0.1:1/pedalix/new/api", "--no-recovery"});
}

struct Seen {
  bool joined = false;
  bool moving = false;
  bool ranked = false;
  nlohmann::ordered_json record;
};

/// What rider `self` saw of rider `other` in its lines.
Seen seenBy(const HostRun& run, const std::string& other) {
  Seen seen;
  for (const auto& line : run.lines) {
    if (line.contains("record")) seen.record = line["record"];
    if (!line.contains("room")) continue;
    const auto& room = line["room"];
    if (room.contains("joined") && room["joined"]["nickName"] == other) seen.joined = true;
    if (!room.contains("ranking")) continue;
    // The rows shown are in place order, and the room counts every rider shown.
    int place = 0;
    bool ordered = true;
    bool present = false;
    const std::string rank = room["rank"];
    const int riders = std::stoi(rank.substr(rank.find('/') + 1));
    for (const auto& row : room["ranking"]) {
      ordered = ordered && row["place"].get<int>() > place && row["place"].get<int>() <= riders;
      place = row["place"];
      if (row["nickName"] != other || row["rider"] != "remote") continue;
      present = true;
      if (std::stod(row["speed"].get<std::string>()) > 0.0) seen.moving = true;
    }
    if (present && ordered) seen.ranked = true;
  }
  return seen;
}

TEST(FreeRideRider, TwoBuiltInRidersSeeEachOtherInOneRoom) {
  PeerProcess rooms("room-server.js", {"--transform-interval", "300"});
  ASSERT_TRUE(rooms.running()) << rooms.startError();
  auto first = std::async(std::launch::async, [&] { return rideTheRoom(rooms, "骑手A", "22", "1"); });
  const HostRun second = rideTheRoom(rooms, "骑手B", "26", "2");
  const HostRun one = first.get();
  for (const auto* run : {&one, &second}) {
    EXPECT_EQ(run->exitCode, 0) << run->standardError;
  }
  const Seen a = seenBy(one, "骑手B");
  const Seen b = seenBy(second, "骑手A");
  for (const Seen& seen : {a, b}) {
    EXPECT_TRUE(seen.joined);
    EXPECT_TRUE(seen.moving) << "the other rider moves at the speed it broadcasts";
    EXPECT_TRUE(seen.ranked);
  }
  EXPECT_EQ(a.record["recordNickName"], "骑手A");
  EXPECT_EQ(b.record["recordNickName"], "骑手B");
}

TEST(FreeRideRider, APlanSetsTheMachinesLevelInTheRoom) {
  PeerProcess rooms("room-server.js", {});
  ASSERT_TRUE(rooms.running()) << rooms.startError();
  const auto plan = std::filesystem::temp_directory_path() / ("room-plan-" + std::to_string(::getpid()) + ".mrc");
  std::ofstream(plan) << "[COURSE HEADER]\nMINUTES PERCENT\n[END COURSE HEADER]\n[COURSE DATA]\n0 50\n0.15 50\n"
                         "0.15 100\n0.3 100\n[END COURSE DATA]\n";
  const HostRun run = runHostWith({"ride", "--scene", "6", "--minutes", "0.4", "--plan", plan.string(), "--room-url",
                                   rooms.wsUrl(), "--api-url", "http://127.0.0.1:1/pedalix/new/api", "--no-recovery"});
  std::filesystem::remove(plan);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  double begin = -1.0;
  for (const auto& line : run.lines)
    if (line.contains("host") && line["host"] == "gameBegin") begin = line["t"];
  const auto levels = levelsAsked(run);
  // The first level with the first reading, a second in; the second step's at 9 s (a room runs on the wall clock,
  // so to within a few frames).
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].second, 25);
  EXPECT_NEAR(levels[0].first - begin, 1.0, 0.2);
  EXPECT_EQ(levels[1].second, 50);
  EXPECT_NEAR(levels[1].first - begin, 9.0, 0.2);
}

}  // namespace
