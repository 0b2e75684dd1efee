// A free ride room on the reference room server (peer/room-server.js), beside a second rider of our own client in
// the same room: what the server keeps of the user's rider, and the second rider appearing, moving, ranking,
// leaving; and the room closing under the ride.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FreeRideFixture.h"
#include "platform/net/RoomClient.h"
#include "support/PeerProcess.h"

namespace freeride::test {
namespace {

using rs::test::PeerProcess;

class FreeRideServerTest : public FreeRideFixture {
 protected:
  explicit FreeRideServerTest(std::vector<std::string> args = {"--transform-interval", "150"})
      : server("room-server.js", std::move(args)) {}
  void SetUp() override {
    FreeRideFixture::SetUp();
    ASSERT_TRUE(server.running()) << server.startError();
    open("bikeRoom", server.wsUrl());
    ASSERT_TRUE(waitForRide());
  }
  void TearDown() override {
    // The client needs the module's engine: it goes first.
    otherClient.reset();
    FreeRideFixture::TearDown();
  }

  /// The second rider: joins the user's room and announces itself.
  void joinOther() {
    otherClient = std::make_unique<rs::RoomClient>();
    rs::RoomClient& other = *otherClient;
    other.setUrl(server.wsUrl("/roadRaceRoom"));
    other.connect();
    other.on("obtainPlayerTransform", [this](const nlohmann::json& data) { lastList = data["raceDataList"]; });
    other.on("connect", [this, &other](const nlohmann::json&) {
      other.emit("otherInRoomModel_0", nlohmann::ordered_json::parse(announce(other.socketId(), "3", "0")));
    });
  }
  void move(const std::string& speed, const std::string& distance) {
    nlohmann::ordered_json state;
    state["currentPoint"] = "9";
    state["speed"] = speed;
    state["playerPath"] = "3";
    state["distance"] = distance;
    state["room"] = "bikeRoom1";
    state["nickName"] = "rider B";
    state["avator"] = "";
    state["gameModel"] = "0";
    state["watchType"] = "0";
    otherClient->emit("sendPlayerTransform", state);
  }

  PeerProcess server;
  std::unique_ptr<rs::RoomClient> otherClient;
  nlohmann::json lastList;
};

TEST_F(FreeRideServerTest, ASecondRiderAppearsMovesRanksAndLeaves) {
  EXPECT_EQ(RaceConfig::socketId, RaceSocketCtrl::Instance->socketIO.socketId());
  reading("21.5,12,30.25,80,0,0,3,0,0,0");
  joinOther();
  rs::RoomClient& other = *otherClient;
  ASSERT_TRUE(pump([&] { return other.connected() && remoteRider(other.socketId()) != nullptr; }));
  const std::string id = other.socketId();
  EXPECT_EQ(remoteRider(id)->getComponent<rs::PathFollower>()->route(), driver().Paths[3]);
  EXPECT_EQ(text(entryOf(id)->nickName), "rider " + id);

  // What the server keeps of the user's rider comes from its announcement and its broadcasts.
  ASSERT_TRUE(pump([&] {
    for (const auto& entry : lastList)
      if (entry.value("socketId", "") == RaceConfig::socketId && entry.value("speed", "") == "21.5") return true;
    return false;
  }));
  nlohmann::json mine;
  for (const auto& entry : lastList)
    if (entry["socketId"] == RaceConfig::socketId) mine = entry;
  EXPECT_EQ(mine["distance"], "30.25");
  EXPECT_EQ(mine["nickName"], "骑手甲");
  EXPECT_EQ(mine["avator"], "http://pictures.test/me.jpg");
  EXPECT_EQ(mine["playerPath"], std::to_string(RaceConfig::coatsIndex));
  EXPECT_EQ(mine["gameModel"], "0");
  EXPECT_EQ(mine["watchType"], "0");

  // It moves at its broadcast speed and ranks by its broadcast distance.
  move("30", "40.5");
  ASSERT_TRUE(pump([&] { return speedOf(*remoteRider(id)) > 13.0f; }));
  EXPECT_FLOAT_EQ(speedOf(*remoteRider(id)), 13.5f);
  pump([&] { return text(entryOf(id)->index) == "1"; }, 3);
  EXPECT_EQ(entries().front()->socketId, id);
  EXPECT_EQ(text(entryOf(id)->index), "1");
  EXPECT_EQ(text(entryOf(RaceConfig::socketId)->userDistance), "30.25") << "the user's entry takes the HUD distance";
  EXPECT_EQ(entries()[1]->socketId, RaceConfig::socketId);
  EXPECT_EQ(text(hud().racePlayerCount), "2/" + std::to_string(entries().size()));

  other.close();
  ASSERT_TRUE(pump([&] { return remoteRider(id) == nullptr && entryOf(id) == nullptr; }));
  EXPECT_THAT(driver().PlayerSocketId(), ::testing::ElementsAre(id));
}

class FreeRideRoomLifetimeTest : public FreeRideServerTest {
 protected:
  FreeRideRoomLifetimeTest() : FreeRideServerTest({"--room-lifetime", "1500"}) {}
};

TEST_F(FreeRideRoomLifetimeTest, TheRoomClosingClosesTheConnectionAndTheRideGoesOn) {
  ASSERT_TRUE(pump([&] { return RaceSocketCtrl::Instance->socketIO.state() == rs::RoomState::Idle; }, 10));
  const int clock = hud().timeSpend;
  runFor(2.0);
  EXPECT_GT(hud().timeSpend, clock);
  EXPECT_FALSE(RaceSocketCtrl::Instance->rejoining()) << "a room the server closed is not joined again";
  EXPECT_FALSE(logged("rejoin"));
  reading("20,5,0.6,70,0,0,0,0,0,0");
  hud().exitRace();
  EXPECT_EQ(uploads.size(), 1u) << "the record goes up without the room";
}

}  // namespace
}  // namespace freeride::test
