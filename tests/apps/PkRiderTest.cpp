// Two real modules in one head-to-head race: the reference room server and two ridescene-host processes whose
// built-in riders join the same lobby room, fill it with computer riders, race to the finish and show the same
// arrival order. The race host paces itself to the wall clock without being told, as the room's timing needs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/HostRun.h"
#include "support/PeerProcess.h"

namespace {

// The first host joins a second of wall time before the other: it owns the room.
constexpr auto kSecondJoinsAfter = std::chrono::milliseconds(2500);

std::vector<std::string> rideArguments(const rs::test::PeerProcess& server, const std::string& user,
                                       const std::string& speed, const std::string& seed) {
  return {"ride", "--scene", "11", "--room", "raceRoom3", "--speed", speed, "--minutes", "3",
          "--room-url", server.wsUrl(), "--user", user, "--seed", seed, "--rider-seed", seed};
}

nlohmann::ordered_json resultOf(const HostRun& run) {
  for (const auto& line : run.lines)
    if (line.contains("race")) return line["race"];
  return nullptr;
}

std::vector<std::string> idsOf(const nlohmann::ordered_json& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(row["socketId"].get<std::string>());
  return ids;
}

TEST(PkRiderTest, TwoModulesRaceInOneRoomAndSeeTheSameArrivalOrder) {
  rs::test::PeerProcess server("room-server.js", {});
  ASSERT_TRUE(server.running()) << server.startError();
  HostRun first, second;
  std::thread owner([&] {
    first = runHostWith(rideArguments(server, "1001,Alice,http://127.0.0.1:1/avatars/a.jpg,t,bike", "48", "3"));
  });
  std::this_thread::sleep_for(kSecondJoinsAfter);
  std::thread guest([&] {
    second = runHostWith(rideArguments(server, "1002,Bob,http://127.0.0.1:1/avatars/b.jpg,t,bike", "40", "5"));
  });
  owner.join();
  guest.join();
  ASSERT_EQ(first.exitCode, 0) << first.standardError;
  ASSERT_EQ(second.exitCode, 0) << second.standardError;

  const auto a = resultOf(first);
  const auto b = resultOf(second);
  ASSERT_TRUE(a.is_array()) << first.standardOutput;
  ASSERT_TRUE(b.is_array()) << second.standardOutput;
  ASSERT_EQ(a.size(), 5u) << "two real riders and three computer riders";
  EXPECT_EQ(idsOf(a), idsOf(b));
  std::vector<std::string> names;
  for (const auto& row : a) names.push_back(row["nickName"].get<std::string>());
  EXPECT_THAT(names, ::testing::IsSupersetOf({"Alice", "Bob"}));
  std::vector<std::string> ranks;
  for (const auto& row : a) ranks.push_back(row["rank"].get<std::string>());
  EXPECT_THAT(ranks, ::testing::ElementsAre("1", "2", "3", "4", "5"));
}

}  // namespace
