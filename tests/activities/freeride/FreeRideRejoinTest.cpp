// A free ride whose room connection drops mid-ride, on the reference room server: through a proxy that cuts the
// TCP connection, and by a server that goes and comes back on its port. The ride goes on without a gap, the module
// joins again as the same rider, and a second rider of the room sees it come back rather than a new one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "FreeRideFixture.h"
#include "platform/net/RoomClient.h"
#include "support/CuttingProxy.h"
#include "support/PeerProcess.h"

namespace freeride::test {
namespace {

using rs::test::CuttingProxy;
using rs::test::PeerProcess;

const std::vector<std::string> kServerArgs = {"--transform-interval", "150", "--ping-interval", "300",
                                              "--ping-timeout", "300"};

class FreeRideRejoinTest : public FreeRideFixture {
 protected:
  void SetUp() override {
    FreeRideFixture::SetUp();
    server.emplace("room-server.js", kServerArgs);
    ASSERT_TRUE(server->running()) << server->startError();
  }
  void TearDown() override {
    other.reset();
    FreeRideFixture::TearDown();
  }
  void rideThrough(const std::string& url) {
    open("bikeRoom", url);
    ASSERT_TRUE(waitForRide());
    reading("21.5,12,0.25,80,0,0,3,0,0,0");
  }
  /// A second rider of the room, straight to the server: notes the ids of every list and every leaver.
  void watchRoom() {
    other = std::make_unique<rs::RoomClient>();
    other->setUrl(server->wsUrl("/roadRaceRoom"));
    other->connect();
    other->on("obtainPlayerTransform", [this](const nlohmann::json& data) {
      lastList = data["raceDataList"];
      for (const auto& entry : lastList) listed.insert(entry.value("socketId", ""));
    });
    other->on("whoLeaveRace", [this](const nlohmann::json& data) { leavers.push_back(data.value("socketId", "")); });
    other->on("connect", [this](const nlohmann::json&) {
      other->emit("otherInRoomModel_0", nlohmann::ordered_json::parse(announce(other->socketId(), "3", "0")));
    });
  }
  std::string listedSpeedOf(const std::string& id) const {
    for (const auto& entry : lastList)
      if (entry.value("socketId", "") == id) return entry.value("speed", "");
    return {};
  }
  static RaceSocketCtrl& ctrl() { return *RaceSocketCtrl::Instance; }
  static bool connected() { return ctrl().socketIO.connected(); }

  std::optional<PeerProcess> server;
  std::unique_ptr<rs::RoomClient> other;
  nlohmann::json lastList;
  std::set<std::string> listed;
  std::vector<std::string> leavers;
};

TEST_F(FreeRideRejoinTest, ACutLinkIsJoinedAgainAsTheSameRiderWithoutAGapInTheRide) {
  CuttingProxy proxy(server->port());
  rideThrough("ws://127.0.0.1:" + std::to_string(proxy.port()));
  watchRoom();
  const std::string me = RaceConfig::socketId;
  ASSERT_TRUE(pump([&] { return listedSpeedOf(me) == "21.5"; }));

  const double cutAt = now();
  const int clockAtCut = hud().timeSpend;
  proxy.cut();
  ASSERT_TRUE(pump([&] { return ctrl().rejoining(); }, 3));
  EXPECT_EQ(text(hud().TipsContent), RaceSocketCtrl::kReconnectingNotice);
  ASSERT_TRUE(pump([&] { return !ctrl().rejoining() && connected(); }, 5));
  EXPECT_LT(now() - cutAt, 2.5) << "the first attempts come within a second";
  EXPECT_EQ(text(hud().TipsContent), RaceSocketCtrl::kReconnectedNotice);
  EXPECT_EQ(proxy.forwarded(), 2);
  EXPECT_EQ(RaceConfig::socketId, me);

  // The server takes the new connection's broadcasts as the rider's own: the others see it ride on.
  reading("25,14,0.31,82,0,0,4,0,0,0");
  ASSERT_TRUE(pump([&] { return listedSpeedOf(me) == "25"; }));
  EXPECT_THAT(leavers, ::testing::Not(::testing::Contains(me)));
  EXPECT_EQ(listed.size(), 2u) << "no new rider appeared for the user's new connection";
  EXPECT_GE(hud().timeSpend - clockAtCut, static_cast<int>(now() - cutAt) - 1) << "the clock ran on";
  EXPECT_TRUE(hud().timeSpend > clockAtCut);
}

TEST_F(FreeRideRejoinTest, AServerThatGoesAndComesBackOnItsPortIsJoinedAgain) {
  const int port = server->port();
  rideThrough(server->wsUrl());
  const std::string me = RaceConfig::socketId;
  server.reset();
  ASSERT_TRUE(pump([&] { return ctrl().rejoining(); }, 3));
  // Attempts fail while nothing listens, and go on.
  pump([] { return false; }, 1.5);
  EXPECT_TRUE(ctrl().rejoining());
  EXPECT_TRUE(logged("could not connect to"));
  std::vector<std::string> args = kServerArgs;
  args.insert(args.end(), {"--port", std::to_string(port)});
  server.emplace("room-server.js", args);
  ASSERT_TRUE(server->running()) << server->startError();
  ASSERT_TRUE(pump([&] { return !ctrl().rejoining() && connected(); }, 12));
  EXPECT_EQ(RaceConfig::socketId, me);
  watchRoom();
  reading("22,12,0.4,80,0,0,3,0,0,0");
  ASSERT_TRUE(pump([&] { return listedSpeedOf(me) == "22"; }, 5)) << "the new server knows the rider by its id";
  EXPECT_EQ(listed.size(), 2u);
}

TEST_F(FreeRideRejoinTest, WithoutAServerForSixtySecondsTheRideGoesOnAlone) {
  rideThrough(server->wsUrl());
  server.reset();
  ASSERT_TRUE(pump([&] { return ctrl().rejoining(); }, 3));
  const double droppedAt = now();
  const int clock = hud().timeSpend;
  std::vector<double> attempts;
  while (ctrl().rejoining() && now() < droppedAt + 70) {
    const std::size_t before = ctrl().socketIO.connectionId();
    runFor(0.05);
    if (ctrl().socketIO.connectionId() == before) continue;
    attempts.push_back(now() - droppedAt);
    // The module's clock runs ahead of the network here: each attempt's refusal is waited for.
    ASSERT_TRUE(pump([] { return ctrl().socketIO.state() != rs::RoomState::Connecting; }, 3));
  }
  EXPECT_FALSE(ctrl().rejoining());
  EXPECT_LE(now() - droppedAt, 60.5);
  EXPECT_GE(now() - droppedAt, 50.0);
  ASSERT_GE(attempts.size(), 7u);
  EXPECT_LE(attempts.size(), 16u);
  for (std::size_t k = 1; k < attempts.size(); ++k) {
    const double wait = attempts[k] - attempts[k - 1];
    EXPECT_GE(wait, 0.45) << k;
    EXPECT_LE(wait, 8.3) << k;
  }
  EXPECT_GT(attempts.back() - attempts[attempts.size() - 2], 3.5) << "the waits grow to several seconds";
  EXPECT_EQ(text(hud().TipsContent), RaceSocketCtrl::kGivenUpNotice);
  EXPECT_TRUE(logged("the ride goes on alone"));
  EXPECT_GT(hud().timeSpend, clock + 50);
  reading("20,5,0.6,70,0,0,0,0,0,0");
  hud().exitRace();
  EXPECT_EQ(uploads.size(), 1u) << "the ride ends as any other";
}

}  // namespace
}  // namespace freeride::test
