// A free ride room against a peer of our own: every payload the room sends, byte for byte and on its clock, every
// event of the receive table the room uses, and a peer that sends garbage, goes silent or closes the room.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FreeRideFixture.h"
#include "support/ScriptedRoom.h"

namespace freeride::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using rs::test::ScriptedRoom;
using rs::test::ScriptedRoomTimers;

class FreeRideRoomTest : public FreeRideFixture {
 protected:
  /// Opens "bikeRoom" against `room`, which answers "requstStart" with "s-1", and waits for the ride.
  void ride(ScriptedRoom& room, int gameModel = 0) {
    room.answer = true;
    open(gameModel == 1 ? "boatRoom" : "bikeRoom", room.baseUrl(), gameModel);
    ASSERT_TRUE(waitForRide());
    startedAt = now();
  }
  double startedAt = 0.0;
};

TEST_F(FreeRideRoomTest, TheRideStartsOnItsSocketIdAndAnnouncesAndBroadcastsTheUsersRider) {
  ScriptedRoom room("/roadRaceRoom");
  ride(room);
  EXPECT_EQ(RaceConfig::roomName, "bikeRoom1");
  EXPECT_EQ(RaceConfig::socketId, "s-1");
  EXPECT_EQ(timesOf("gameBegin").size(), 1u);
  const int path = RaceConfig::coatsIndex;
  // Until a reading names the unit, the shared state holds its initial miles; announcing then would make every
  // other device divide this rider's kilometres by 0.621.
  ConfigP::watchType = "1";
  runFor(1.5);
  EXPECT_TRUE(room.frames(0, "otherInRoomModel_0").empty()) << "the rider is announced with the unit of its readings";
  reading("21.5,12,0.25,80,0,0,3,0,0,0");
  ASSERT_TRUE(pump([&] { return !room.frames(0, "otherInRoomModel_0").empty(); }));
  EXPECT_THAT(room.frames(0, "otherInRoomModel_0"),
              ElementsAre(R"(42/roadRaceRoom,["otherInRoomModel_0",{"currentPoint":"0","playerPath":")" +
                          std::to_string(path) +
                          R"(","socketId":"s-1","nickName":"骑手甲","avator":"http://pictures.test/me.jpg","room":"bikeRoom1","watchType":"0","gameModel":"0"}])"));
  reading("21.5,12,0.25,80,0,0,3,0,0,0");
  ASSERT_TRUE(pump([&] { return room.frames(0, "sendPlayerTransform").size() >= 2; }, 10));
  const auto sent = room.frames(0, "sendPlayerTransform");
  EXPECT_THAT(sent[0], HasSubstr(R"(","speed":"21.5","playerPath":")" + std::to_string(path) +
                                 R"(","distance":"0.25","room":"bikeRoom1","nickName":"骑手甲","avator":"http://pictures.test/me.jpg","gameModel":"0","watchType":"0"}])"));
  EXPECT_THAT(sent[0], HasSubstr(R"(42/roadRaceRoom,["sendPlayerTransform",{"currentPoint":")"));
  EXPECT_THAT(sent[0], ::testing::Not(HasSubstr("socketId"))) << "the server knows the sender";
  EXPECT_EQ(room.frames(0, "otherInRoomModel_0").size(), 1u) << "announced once";
}

TEST_F(FreeRideRoomTest, RemoteRidersAppearMoveRankAndLeave) {
  ScriptedRoom room("/roadRaceRoom");
  ride(room);
  room.send("otherInRoomModel_0", announce("r1", "2", "5"));
  ASSERT_TRUE(pump([&] { return remoteRider("r1") != nullptr; }));
  rs::SceneObject& r1 = *remoteRider("r1");
  EXPECT_EQ(r1.getComponent<rs::PathFollower>()->route(), driver().Paths[2]);
  EXPECT_EQ(r1.getComponent<rs::PathFollower>()->currentWaypoint(), 5) << "it starts where its owner is";
  EXPECT_EQ(text(r1.findChild("NickName/name")->getComponent<rs::Text>()), "rider r1");
  EXPECT_EQ(speedOf(r1), 0.0f) << "until its first broadcast it keeps its template's speed";
  PlayerRaceResult* entry = entryOf("r1");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(text(entry->userDistance), "00.00");
  EXPECT_EQ(entry->background->color, glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(entry->nickName->color, glm::vec4(1, 1, 1, 1));
  EXPECT_THAT(pictures, ::testing::Contains("http://pictures.test/r1.jpg?imageMogr2/format/jpg/quality/40"));
  EXPECT_EQ(entryOf("s-1")->background->color, glm::vec4(1, 1, 1, 1)) << "the user's own entry is white";
  EXPECT_EQ(entryOf("s-1")->nickName->color, glm::vec4(0, 0, 0, 1));

  // The room's list: the user's own entry is skipped, r1 takes its speed and distance, r2 is new.
  nlohmann::ordered_json list;
  list["raceDataList"] = {listEntry("s-1", "99", "99"), listEntry("r1", "30", "40.5"), listEntry("r2", "10", "1")};
  room.send("obtainPlayerTransform", list.dump());
  ASSERT_TRUE(pump([&] { return remoteRider("r2") != nullptr; }));
  EXPECT_FLOAT_EQ(speedOf(r1), 30.0f * 0.45f);
  EXPECT_FLOAT_EQ(animatedSpeedOf(r1), 30.0f * 0.45f);
  EXPECT_EQ(text(entryOf("r1")->userDistance), "40.5");
  EXPECT_EQ(remoteRider("s-1"), nullptr) << "no second rider for the user";
  EXPECT_EQ(remoteRider("r2")->getComponent<rs::PathFollower>()->currentWaypoint(), 7);

  // The ranking, every 0.5 s: by distance, largest first, the places shown, the user's place in the rank text. The
  // first pass comes 2 s after the start.
  runUntil(startedAt + 2.6);
  const auto ranked = entries();
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    EXPECT_EQ(text(ranked[i]->index), std::to_string(i + 1));
    if (i > 0) {
      EXPECT_GE(ranked[i - 1]->distance, ranked[i]->distance) << i;
    }
  }
  int self = 0;
  for (std::size_t i = 0; i < ranked.size(); ++i)
    if (ranked[i]->socketId == "s-1") self = static_cast<int>(i) + 1;
  EXPECT_EQ(text(hud().racePlayerCount), std::to_string(self) + "/" + std::to_string(ranked.size()));
  EXPECT_EQ(driver().selfRank, self);
  EXPECT_EQ(ranked.front()->socketId, "r1") << "40.5 km is ahead of every computer rider's start";

  // r1 leaves: its rider and its entry go, its id stays known, so its return in this visit is not shown.
  room.send("whoLeaveRace", R"({"socketId":"r1"})");
  ASSERT_TRUE(pump([&] { return remoteRider("r1") == nullptr && entryOf("r1") == nullptr; }));
  EXPECT_THAT(driver().PlayerSocketId(), ElementsAre("r1", "r2"));
  room.send("otherInRoomModel_0", announce("r1"));
  room.send("playerLeaveRoom", R"({"socketId":"r2"})");
  runFor(0.5);
  pump([] { return false; }, 0.3);
  EXPECT_EQ(remoteRider("r1"), nullptr);
  EXPECT_NE(remoteRider("r2"), nullptr) << "playerLeaveRoom belongs to the lobby and the race";
}

TEST_F(FreeRideRoomTest, TheRoomsCloseAndALostServerOnlyEndTheConnection) {
  ScriptedRoom room("/roadRaceRoom");
  ride(room);
  room.send("raceWillClose", "{}");
  ASSERT_TRUE(pump([&] { return !room.frames(0, "<closed>").empty(); }));
  EXPECT_EQ(RaceSocketCtrl::Instance->socketIO.state(), rs::RoomState::Idle);
  // The ride goes on without its room: readings move the rider, broadcasts go nowhere.
  reading("20,5,0.3,70,0,0,0,0,0,0");
  EXPECT_FLOAT_EQ(speedOf(user()), 9.0f);
  runFor(3.0);
  EXPECT_EQ(text(hud().distance), "0.3");
  EXPECT_FALSE(logged("断开")) << "closing our side raises no disconnect";

  // A server that stops pinging is lost after its interval and time-out: logged, nothing else.
  ScriptedRoom silent("/roadRaceRoom", ScriptedRoomTimers{150, 150, false});
  silent.answer = true;
  RaceSocketCtrl::roomServerBaseUrl = silent.baseUrl();
  RaceSocketCtrl::Instance->ConnectSocket();
  ASSERT_TRUE(pump([&] { return logged("断开"); }));
  EXPECT_EQ(RaceSocketCtrl::Instance->socketIO.state(), rs::RoomState::Ended);
  reading("25,5,0.4,70,0,0,0,0,0,0");
  EXPECT_FLOAT_EQ(speedOf(user()), 25.0f * 0.45f);
}

TEST_F(FreeRideRoomTest, PingsAtShortIntervalsKeepTheRoom) {
  ScriptedRoom room("/roadRaceRoom", ScriptedRoomTimers{100, 100, true});
  ride(room);
  pump([] { return false; }, 1.5);
  EXPECT_TRUE(RaceSocketCtrl::Instance->socketIO.connected());
  EXPECT_FALSE(logged("断开"));
  EXPECT_GE(room.frames(0, "sendPlayerTransform").size(), 1u);
}

TEST_F(FreeRideRoomTest, GarbageIsLoggedAndTheNextGoodEventIsHandled) {
  ScriptedRoom room("/roadRaceRoom");
  ride(room);
  room.sendRaw("42/roadRaceRoom,not json");
  room.sendRaw("4garbage");
  room.sendRaw("42/roadRaceRoom,[]");
  room.sendRaw("42/roadRaceRoom,{\"otherInRoomModel_0\":1}");
  room.sendBinary(64);
  room.send("otherInRoomModel_0", announce("bad-path", "9"));
  room.send("otherInRoomModel_0", announce("bad-point", "1", "x"));
  room.send("otherInRoomModel_0", R"({"socketId":"no-fields"})");
  room.send("otherInRoomModel_0", "[1,2]");
  room.send("obtainPlayerTransform", R"({"raceDataList":"[]"})");
  room.send("obtainPlayerTransform", R"({"raceDataList":[{"socketId":"x","speed":"fast"},7]})");
  room.send("whoLeaveRace", R"({"socketId":{"a":1}})");
  room.send("unknownEvent", "{}");
  room.send("otherInRoomModel_0", announce("good"));
  ASSERT_TRUE(pump([&] { return remoteRider("good") != nullptr; }));
  for (const char* id : {"bad-path", "bad-point", "no-fields"}) EXPECT_EQ(remoteRider(id), nullptr) << id;
  EXPECT_EQ(entryOf("bad-path"), nullptr) << "a rider object that cannot be read makes nothing";
  for (const char* line : {"payload is not JSON", "unknown Socket.IO packet type", "EVENT without a non-empty array",
                           "binary frame of 64 bytes", "\"playerPath\" 9", "\"currentPoint\" is not a whole number",
                           "\"raceDataList\" is not an array", "创建玩家失败", "no handler for event \"unknownEvent\"",
                           "处理房间事件失败 \"otherInRoomModel_0\": \"playerPath\" 9",
                           "处理房间事件失败 \"whoLeaveRace\": "})
    EXPECT_TRUE(logged(line)) << line;
  EXPECT_TRUE(RaceSocketCtrl::Instance->socketIO.connected());
  const int clock = hud().timeSpend;
  runFor(2.0);
  EXPECT_GT(hud().timeSpend, clock) << "the ride goes on";
  reading("18,5,0.3,70,0,0,0,0,0,0");
  EXPECT_FLOAT_EQ(speedOf(user()), 18.0f * 0.45f);
}

}  // namespace
}  // namespace freeride::test
