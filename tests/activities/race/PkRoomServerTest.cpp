// A whole lobby and race of one module against the reference room server (peer/room-server.js, "/PKRoom"): joining
// a room, computer riders on the fixed-step rhythm, the move to the race, the ready check and countdown, the race to
// the finish with the result panel; and servers that go away in the lobby, during the countdown and mid-race.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

#include "PkFixture.h"
#include "activities/race/endRankItem.h"
#include "activities/race/lobbyRoomItem.h"
#include "activities/race/pkBikeManCtrl.h"
#include "activities/race/pkControlCamera.h"
#include "activities/race/pkUI.h"
#include "activities/race/sheetItem.h"
#include "support/CuttingProxy.h"

namespace pk::test {
namespace {

class PkRoomServerTest : public PkFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.startError();
    AvatarPicture::fetch = [](const std::string&, AvatarPicture::Delivery) {};
    ModuleSettings settings;
    settings.roomBaseUrl = server.wsUrl();
    start(settings);
    ConfigP::accountId = "10086";
    ConfigP::nickName = "骑行者小王";
    ConfigP::avatar = "http://127.0.0.1:1/avatars/me.jpg";
  }

  static int cards() { return pkControlCamera::Instance ? pkControlCamera::Instance->currentRoomPlayerCount : -1; }
  static bool racing() { return pkInit::Instance && pkInit::Instance->canBeginGame; }

  /// The lobby opens, the user joins `roomName` and waits there until the race scene runs.
  void joinAndFill(const std::string& roomName) {
    ConfigP::loadSceneName = "Lobby";
    rs::SceneManager::loadScene("Lobby");
    ASSERT_TRUE(pump([] { return !ConfigP::socketId.empty() && ConfigP::socketId != "5666s"; }));
    find("RoomContent/" + roomName + "/Button")->getComponent<rs::Button>()->click();
    ASSERT_TRUE(pump([] { return cards() == 1 && shown(pkControlCamera::Instance->lobbyRoomPanel); }));
    ASSERT_TRUE(pump([] { return cards() == 5; }, 20)) << "four computer riders, one every 6 s";
    ASSERT_TRUE(pump([&] { return activeScene() == "bikePkRoom" && pkInit::Instance; }, 20));
  }
  /// Runs the race with a record a second at `speed` until `done` holds.
  bool ride(const std::string& speed, const std::function<bool()>& done, double seconds = 30) {
    double next = now();
    return pump(
        [&] {
          if (racing() && now() >= next) {
            call("AppToScene", "obtainBleData", record(speed));
            next = now() + 1.0;
          }
          return done();
        },
        seconds);
  }
  static std::vector<std::string> resultOrder() {
    std::vector<std::string> ids;
    for (const auto& child : pkInit::Instance->endRankBox->children())
      ids.push_back(child->getComponent<endRankItem>()->socketId);
    return ids;
  }

  rs::test::PeerProcess server{"room-server.js", {"--ping-interval", "300", "--ping-timeout", "300"}};
};

TEST_F(PkRoomServerTest, ALobbyFillsWithComputerRidersAndItsRaceRunsToTheResult) {
  joinAndFill("raceRoom2");
  EXPECT_EQ(ConfigP::pkRoomName, "raceRoom2");
  EXPECT_TRUE(RaceSocketCtrl::Instance->socketIO.connected()) << "the race keeps the lobby's connection";
  ASSERT_TRUE(pump([] { return pkInit::Instance->isCreatePlayers == 5; }));
  EXPECT_EQ(pkInit::Instance->houseOwner, ConfigP::socketId) << "the only real rider owns the room";
  ASSERT_TRUE(pump([] { return racing(); }, 10)) << "the owner's check, \"gameBegin\" and the countdown";
  EXPECT_LT(pkInit::Instance->roomStartTimg, pkInit::kStartTimeoutCalls) << "started by the countdown";
  ASSERT_TRUE(ride("60", [] { return pkInit::Instance->pkComplete; }, 40));
  const auto order = resultOrder();
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order.front(), ConfigP::socketId) << "60 km/h outruns every computer rider";
  EXPECT_EQ(pkInit::Instance->arrivedPeopleInfo.size(), 5u);
  EXPECT_EQ(countOf(rs::LogKind::Exception, ""), 0);
}

TEST_F(PkRoomServerTest, AServerLostInTheLobbyIsOnlyLogged) {
  ConfigP::loadSceneName = "Lobby";
  rs::SceneManager::loadScene("Lobby");
  ASSERT_TRUE(pump([] { return RaceSocketCtrl::Instance && RaceSocketCtrl::Instance->socketIO.connected(); }));
  find("RoomContent/raceRoom1/Button")->getComponent<rs::Button>()->click();
  ASSERT_TRUE(pump([] { return cards() == 1; }));
  server.sendSignal(SIGKILL);
  ASSERT_TRUE(pump([&] { return countOf(rs::LogKind::Log, "断开") == 1; }, 5));
  runFor(13.0);
  EXPECT_EQ(cards(), 1) << "the room is as it was; the rhythm's sends are dropped";
  EXPECT_EQ(activeScene(), "Lobby");
}

TEST_F(PkRoomServerTest, AServerLostDuringTheCountdownStillStartsTheRace) {
  joinAndFill("raceRoom3");
  ASSERT_TRUE(pump([] { return pkInit::Instance->sentPKBegin() && shown(pkInit::Instance->cutDown); }, 10));
  server.sendSignal(SIGKILL);
  ASSERT_TRUE(pump([] { return racing(); }, 10));
  ASSERT_TRUE(ride("60", [] { return pkInit::Instance->pkComplete; }, 40)) << "the owner's device paces the riders";
  EXPECT_GE(countOf(rs::LogKind::Log, "断开"), 1);
}

TEST_F(PkRoomServerTest, AServerLostMidRaceLeavesTheRaceGoingToItsResult) {
  joinAndFill("raceRoom4");
  ASSERT_TRUE(pump([] { return racing(); }, 10));
  ASSERT_TRUE(ride("30", [] { return pkUI::Instance->totalSecond >= 5; }));
  server.sendSignal(SIGKILL);
  ASSERT_TRUE(ride("30", [] { return pkInit::Instance->pkComplete; }, 60));
  EXPECT_EQ(resultOrder().size(), 5u);
  EXPECT_EQ(countOf(rs::LogKind::Log, "断开"), 1);
  EXPECT_EQ(countOf(rs::LogKind::Exception, ""), 0);
}

// The link cut mid-race through a proxy: the module joins again as the same rider, the server takes the new
// connection as that rider, and the race runs on to its result.
TEST_F(PkRoomServerTest, ALinkCutMidRaceIsJoinedAgainAsTheSameRider) {
  rs::test::CuttingProxy proxy(server.port());
  stop();
  ModuleSettings settings;
  settings.roomBaseUrl = "ws://127.0.0.1:" + std::to_string(proxy.port());
  start(settings);
  joinAndFill("raceRoom1");
  ASSERT_TRUE(pump([] { return racing(); }, 10));
  ASSERT_TRUE(ride("30", [] { return pkUI::Instance->totalSecond >= 3; }));
  const std::string me = ConfigP::socketId;
  proxy.cut();
  ASSERT_TRUE(ride("30", [] { return RaceSocketCtrl::Instance->rejoining(); }, 3));
  EXPECT_EQ(text(pkUI::Instance->TipsContent), RaceSocketCtrl::kReconnectingNotice);
  ASSERT_TRUE(ride("30", [] { return !RaceSocketCtrl::Instance->rejoining() && RaceSocketCtrl::Instance->socketIO.connected(); }, 5));
  EXPECT_EQ(text(pkUI::Instance->TipsContent), RaceSocketCtrl::kReconnectedNotice);
  ASSERT_TRUE(pump([] { return true; }, 0.5));
  EXPECT_EQ(ConfigP::socketId, me) << "the new connection's id names only the connection";
  // The server answers the rider's own questions again: it knows the new connection as the rider.
  int answers = 0;
  RaceSocketCtrl::Instance->socketIO.on("pkRoomPlayerUsersInfo", [&](const nlohmann::json&) { ++answers; });
  RaceSocketCtrl::Instance->send(RoomPayloads::obtainPKRoomPlayersInfo());
  ASSERT_TRUE(pump([&] { return answers > 0; }, 3));
  ASSERT_TRUE(ride("60", [] { return pkInit::Instance->pkComplete; }, 40));
  EXPECT_EQ(resultOrder().size(), 5u);
  EXPECT_EQ(resultOrder().front(), me);
  EXPECT_EQ(countOf(rs::LogKind::Exception, ""), 0);
}

}  // namespace
}  // namespace pk::test
