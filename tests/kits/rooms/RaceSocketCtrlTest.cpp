// The room server controller on the engine's clock: its receive table against the reference room server and
// against a peer of our own, the "requstStart" rule, the spaced application of rider lists, the move to the race,
// and what happens when no driver is there to take an event.
#include "kits/rooms/RaceSocketCtrl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bridge/ConfigP.h"
#include "kits/rooms/FakeRoomDrivers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/ModuleFixture.h"
#include "support/PeerProcess.h"
#include "support/ScriptedRoom.h"
#include "support/ScriptedRoomPeer.h"

namespace rs::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

constexpr const char* kRequstStart = "sendMyInRoombyOneSec";

class RaceSocketCtrlTest : public EngineFixture {
 protected:
  RaceSocketCtrlTest() {
    ConfigP::reset();
    RaceConfig::reset();
    RaceSocketCtrl::resetForNewModule();
    RaceSocketCtrl::setFreeRideDriver([this] { return freeRideAlive ? &freeRide : nullptr; });
    RaceSocketCtrl::setLobbyDriver([this] { return lobbyAlive ? &lobby : nullptr; });
    RaceSocketCtrl::setRaceDriver([this] { return raceAlive ? &race : nullptr; });
    ConfigP::nickName = "骑手A";
    SceneManager::registerScene("loadingScene", [] {});
  }
  ~RaceSocketCtrlTest() override {
    RaceSocketCtrl::resetForNewModule();
    ConfigP::reset();
    RaceConfig::reset();
  }

  RaceSocketCtrl& ctrl() { return RaceSocketCtrl::instance(); }
  /// Runs frames, a millisecond of wall time apart, until `done` holds or `seconds` of wall time pass.
  bool frameUntil(const std::function<bool()>& done, double seconds = 8) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine().frame();
    }
    return true;
  }
  /// Runs frames until the clock has advanced `clockSeconds`.
  void frameFor(double clockSeconds) {
    const double until = engine().time() + clockSeconds;
    frameUntil([&] { return engine().time() >= until - 1e-9; }, 60);
  }
  bool called(const std::string& prefix) const { return !journal.starting(prefix).empty(); }

  DriverJournal journal;
  FakeFreeRide freeRide{journal};
  FakeLobby lobby{journal};
  FakeRace race{journal};
  bool freeRideAlive = true;
  bool lobbyAlive = true;
  bool raceAlive = true;
};

TEST_F(RaceSocketCtrlTest, LivesOnOnePersistentObjectCreatedOnFirstUse) {
  EXPECT_EQ(SceneObject::find("SocketController"), nullptr);
  RaceSocketCtrl& first = RaceSocketCtrl::instance();
  EXPECT_EQ(&RaceSocketCtrl::instance(), &first);
  EXPECT_EQ(RaceSocketCtrl::Instance.get(), &first);
  SceneObject* holder = SceneObject::find("SocketController");
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(holder->isPersistent());
  EXPECT_EQ(first.i, "ss");
  EXPECT_EQ(first.socketIO.state(), RoomState::Idle) << "idle until the first ConnectSocket";
  SceneManager::loadScene("loadingScene");
  runFrames(2);
  EXPECT_EQ(RaceSocketCtrl::Instance.get(), &first) << "it survives scene loads";
}

TEST_F(RaceSocketCtrlTest, ChoosesTheServerPathByTheSceneWhenConnecting) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"bikeRoom", "/roadRaceRoom"}, {"Lobby", "/PKRoom"},          {"boatRoom", "/boatRaceRoom"},
      {"Loading", "/boatRaceRoom"},  {"bikePkRoom", "/boatRaceRoom"},
  };
  RaceSocketCtrl::roomServerBaseUrl = "ws://127.0.0.1:9/base/";
  for (const auto& [scene, path] : cases) {
    ConfigP::loadSceneName = scene;
    ctrl().ConnectSocket();
    EXPECT_EQ(ctrl().socketIO.url(), "ws://127.0.0.1:9/base" + path) << scene;
    EXPECT_EQ(ctrl().socketIO.handlerCount("connect"), 1u) << "one table per connect";
    EXPECT_EQ(ctrl().socketIO.handlerCount("disconnect"), 1u);
  }
  ctrl().socketIO.close();
}

// --- With the reference server --------------------------------------------------------------------------

class RaceSocketCtrlServerTest : public RaceSocketCtrlTest {
 protected:
  explicit RaceSocketCtrlServerTest(std::vector<std::string> args = {"--transform-interval", "150"})
      : server("room-server.js", std::move(args)) {}
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.startError();
    RaceSocketCtrl::roomServerBaseUrl = server.wsUrl();
  }

  PeerProcess server;
};

TEST_F(RaceSocketCtrlServerTest, AFreeRideRoomSeesRidersArriveMoveAndLeave) {
  ConfigP::loadSceneName = "bikeRoom";
  RaceConfig::roomName = "bikeRoom1";
  ctrl().ConnectSocket();
  const double connectedAt = engine().time();
  ASSERT_TRUE(frameUntil([&] { return called("gameModelStart"); }));
  EXPECT_EQ(RaceConfig::socketId, ctrl().socketIO.socketId()) << "the id of the \"mySocketId\" answer";
  EXPECT_GE(journal.calls().front().time - connectedAt, 1.0) << "the first requstStart goes 1 s after connect";
  EXPECT_FALSE(ctrl().isInvoking(kRequstStart)) << "an accepted id stops the repetition";
  ASSERT_TRUE(ctrl().send(RoomPayloads::otherInRoomModel_0(1)));

  // A second rider joins the same room and announces itself: the server relays it to the user only.
  RoomClient other;
  other.setUrl(server.wsUrl("/roadRaceRoom"));
  other.connect();
  int echoes = 0;
  other.on("otherInRoomModel_0", [&](const nlohmann::json&) { ++echoes; });
  other.on("connect", [&](const nlohmann::json&) {
    nlohmann::ordered_json announce;
    announce["currentPoint"] = "0";
    announce["playerPath"] = "2";
    announce["socketId"] = other.socketId();
    announce["nickName"] = "B";
    announce["avator"] = "";
    announce["room"] = "bikeRoom1";
    announce["watchType"] = "0";
    announce["gameModel"] = "0";
    other.emit("otherInRoomModel_0", announce);
  });
  ASSERT_TRUE(frameUntil([&] { return called("InstantiationRealPlayer"); }));
  const std::string id = other.socketId();
  EXPECT_THAT(freeRide.ids, ElementsAre(id));
  EXPECT_EQ(journal.starting("InstantiationRealPlayer").front().call,
            "InstantiationRealPlayer:" + nlohmann::json::parse(R"({"avator":"","currentPoint":"0","gameModel":"0",
              "nickName":"B","playerPath":"2","room":"bikeRoom1","socketId":")" + id + R"(","watchType":"0"})")
                                             .dump());

  // Its position broadcasts come back in the room's lists; the user's own entry is skipped.
  nlohmann::ordered_json moved;
  moved["currentPoint"] = "4";
  moved["speed"] = "25.5";
  moved["playerPath"] = "2";
  moved["distance"] = "1.25";
  moved["room"] = "bikeRoom1";
  other.emit("sendPlayerTransform", moved);
  ASSERT_TRUE(frameUntil([&] {
    for (const auto& c : journal.starting("changeNetPlayerPosition"))
      if (c.call.find("\"25.5\"") != std::string::npos) return true;
    return false;
  }));
  const auto positions = journal.starting("changeNetPlayerPosition");
  const auto panels = journal.starting("changePlayerPanelInfo");
  ASSERT_EQ(positions.size(), panels.size());
  for (std::size_t k = 0; k < positions.size(); ++k) {
    EXPECT_EQ(positions[k].call.substr(positions[k].call.find(':')), panels[k].call.substr(panels[k].call.find(':')))
        << "speed first, then the rank entry, with the same entry";
    EXPECT_THAT(positions[k].call, HasSubstr("\"socketId\":\"" + id + "\""));
  }
  EXPECT_EQ(journal.starting("InstantiationRealPlayer").size(), 1u) << "a known rider is updated, not made again";
  EXPECT_EQ(echoes, 0) << "an announcement is not relayed back to its sender";

  other.close();
  ASSERT_TRUE(frameUntil([&] { return called("destroyPlayer"); }));
  EXPECT_EQ(journal.starting("destroyRealPlayer").front().call, "destroyRealPlayer:" + id);
  EXPECT_EQ(journal.starting("destroyPlayer").front().call, "destroyPlayer:" + id);
  EXPECT_THAT(freeRide.ids, ElementsAre(id)) << "the id stays known for this visit";
  EXPECT_EQ(countOf(LogKind::Exception), 0);
}

class RaceSocketCtrlRoomCloseTest : public RaceSocketCtrlServerTest {
 protected:
  RaceSocketCtrlRoomCloseTest() : RaceSocketCtrlServerTest({"--room-lifetime", "400"}) {}
};

TEST_F(RaceSocketCtrlRoomCloseTest, TheRoomsCloseClosesTheConnection) {
  ConfigP::loadSceneName = "boatRoom";
  RaceConfig::roomName = "boatRoom";
  ctrl().ConnectSocket();
  ASSERT_TRUE(frameUntil([&] { return ctrl().socketIO.connected(); }));
  ctrl().send(RoomPayloads::otherInRoomModel_0(0));
  ASSERT_TRUE(frameUntil([&] { return ctrl().socketIO.state() == RoomState::Idle; }));
  EXPECT_FALSE(ctrl().isInvoking(kRequstStart));
  EXPECT_EQ(countOf(LogKind::Log, "断开"), 0) << "closing ourselves raises no disconnect";
}

// --- With a peer of our own -----------------------------------------------------------------------------

TEST_F(RaceSocketCtrlTest, OneRequstStartRepetitionPerConnectionThatEndsWithItsConnection) {
  ScriptedRoom room("/boatRaceRoom");
  RaceSocketCtrl::roomServerBaseUrl = room.baseUrl();
  ConfigP::loadSceneName = "boatRoom";
  RaceConfig::socketId = "already";  // this visit has an id: every "mySocketId" is ignored
  ctrl().ConnectSocket();
  ASSERT_TRUE(frameUntil([&] { return ctrl().socketIO.connected(); }));
  frameFor(3.5);
  ASSERT_TRUE(frameUntil([&] { return room.frames(0, "requstStart").size() >= 3; }));
  EXPECT_THAT(room.frames(0, "requstStart"),
              ElementsAre(R"(42/boatRaceRoom,["requstStart",{"nickName":"骑手A"}])",
                          R"(42/boatRaceRoom,["requstStart",{"nickName":"骑手A"}])",
                          R"(42/boatRaceRoom,["requstStart",{"nickName":"骑手A"}])"));

  // A reconnect: the old repetition ends, the new connection runs one of its own.
  ctrl().ConnectSocket();
  ASSERT_TRUE(frameUntil([&] { return ctrl().socketIO.connected(); }));
  room.answer = true;
  frameFor(3.5);
  ASSERT_TRUE(frameUntil([&] { return room.frames(1, "requstStart").size() >= 3; }));
  frameFor(0.1);
  EXPECT_EQ(room.frames(1, "requstStart").size(), 3u) << "one repetition, not two";
  EXPECT_EQ(room.frames(0, "requstStart").size(), 3u) << "none after its connection was left";
  EXPECT_EQ(RaceConfig::socketId, "already") << "an id of this visit is kept";
  EXPECT_FALSE(called("gameModelStart"));
  EXPECT_TRUE(ctrl().isInvoking(kRequstStart)) << "an ignored answer stops nothing while the connection is open";

  // Closing the connection ends the repetition: nothing is emitted into a closed connection.
  ctrl().socketIO.close();
  frameFor(2.5);
  EXPECT_FALSE(ctrl().isInvoking(kRequstStart));
  EXPECT_EQ(countOf(LogKind::Warning, "not connected"), 0);
  EXPECT_EQ(room.frames(1, "requstStart").size(), 3u);
}

TEST_F(RaceSocketCtrlTest, TheFirstAcceptedSocketIdStartsTheRideAndStopsTheRepetition) {
  ScriptedRoom room("/roadRaceRoom");
  room.answer = true;
  RaceSocketCtrl::roomServerBaseUrl = room.baseUrl();
  ConfigP::loadSceneName = "bikeRoom";
  ctrl().ConnectSocket();
  ASSERT_TRUE(frameUntil([&] { return called("gameModelStart"); }));
  EXPECT_EQ(RaceConfig::socketId, "s-1");
  room.answerId = "s-2";
  room.send("mySocketId", R"({"socketId":"s-2"})");
  frameFor(2.5);
  EXPECT_EQ(RaceConfig::socketId, "s-1") << "a second answer in the same visit changes nothing";
  EXPECT_EQ(journal.starting("gameModelStart").size(), 1u);
  EXPECT_EQ(room.frames(0, "requstStart").size(), 1u);
}

std::string entry(const std::string& id, const std::string& speed) {
  return R"({"socketId":")" + id + R"(","speed":")" + speed +
         R"(","distance":"1.5","gameModel":"0","currentPoint":"3","playerPath":"1","nickName":"n","watchType":"0","avator":""})";
}

TEST_F(RaceSocketCtrlTest, RiderListsApplyOneRiderEvery200MillisecondsAndSkipTheUsersOwn) {
  ScriptedRoom room("/roadRaceRoom");
  RaceSocketCtrl::roomServerBaseUrl = room.baseUrl();
  ConfigP::loadSceneName = "bikeRoom";
  RaceConfig::socketId = "me";
  freeRide.ids = {"known"};
  ctrl().ConnectSocket();
  ASSERT_TRUE(frameUntil([&] { return ctrl().socketIO.connected(); }));
  room.send("obtainPlayerTransform", R"({"raceDataList":[]})");
  room.send("obtainPlayerTransform", "{\"raceDataList\":[" + entry("me", "1") + "," + entry("known", "2") + "," +
                                         entry("new1", "3") + R"(,{"speed":"no id"},)" + entry("new2", "4") + "]}");
  room.send("obtainPlayerTransform", "{\"raceDataList\":[" + entry("new2", "5") + "," + entry("new3", "6") + "]}");
  ASSERT_TRUE(frameUntil([&] { return journal.starting("InstantiationRealPlayer").size() >= 3; }));
  frameFor(1.0);

  // Two routines side by side: the first list at t, t+0.2, t+0.4 (the entry without an id is logged and
  // skipped without a wait); the second at t' and t'+0.2. An id is known before its rider is made, so new2 is made
  // once, by whichever list comes to it first, and updated by the other.
  const auto made = journal.starting("InstantiationRealPlayer");
  ASSERT_EQ(made.size(), 3u);
  std::vector<std::string> madeIds;
  for (const auto& c : made) madeIds.push_back(nlohmann::json::parse(c.call.substr(c.call.find(':') + 1))["socketId"]);
  EXPECT_THAT(madeIds, ::testing::UnorderedElementsAre("new1", "new2", "new3"));
  EXPECT_THAT(freeRide.ids, ::testing::UnorderedElementsAre("known", "new1", "new2", "new3"));
  const auto updates = journal.starting("changeNetPlayerPosition");
  ASSERT_EQ(updates.size(), 2u) << "known from the first list, new2 from whichever list came second";
  EXPECT_THAT(updates[0].call, HasSubstr("\"known\""));
  EXPECT_THAT(updates[1].call, HasSubstr("\"new2\""));
  EXPECT_EQ(journal.starting("changePlayerPanelInfo").size(), 2u);
  for (const auto& c : journal.calls()) EXPECT_THAT(c.call, ::testing::Not(HasSubstr("\"me\"")));

  const double first = updates[0].time;  // "known", the first list's first rider
  const auto timeOf = [&](const std::string& prefix, const std::string& id) {
    for (const auto& c : journal.starting(prefix))
      if (c.call.find("\"" + id + "\"") != std::string::npos) return c.time;
    return -1.0;
  };
  EXPECT_NEAR(timeOf("InstantiationRealPlayer", "new1") - first, 0.2, 1.5 / 60);
  EXPECT_EQ(countOf(LogKind::Exception, "socketId"), 1) << "the entry without an id";
  EXPECT_EQ(ctrl().waitingRiderEntries(), 0u);
}

TEST_F(RaceSocketCtrlTest, LongRiderListsNeitherStallAFrameNorGrowWithoutBound) {
  ScriptedRoom room("/roadRaceRoom");
  RaceSocketCtrl::roomServerBaseUrl = room.baseUrl();
  // The twenty lists arrive in one network phase and parse to about 16 MiB: the receive limit is set past them, so
  // that what ends here is the waiting entries' own bound.
  RaceSocketCtrl::roomClientOptions.maxPendingBytes = 64u << 20;
  ConfigP::loadSceneName = "bikeRoom";
  RaceConfig::socketId = "me";
  ctrl().ConnectSocket();
  ASSERT_TRUE(frameUntil([&] { return ctrl().socketIO.connected(); }));
  std::string list = "{\"raceDataList\":[";
  for (int k = 0; k < 1000; ++k) list += (k ? "," : "") + entry("r" + std::to_string(k), "20");
  list += "]}";
  for (int n = 0; n < 20; ++n) room.send("obtainPlayerTransform", list);
  ASSERT_TRUE(frameUntil([&] { return countOf(LogKind::Warning, "entries dropped") > 0; }));
  frameFor(1.0);
  EXPECT_LE(ctrl().waitingRiderEntries(), RaceSocketCtrl::kMaxWaitingRiderEntries);
  EXPECT_EQ(countOf(LogKind::Warning, "entries dropped"), 20 - 16) << "sixteen lists of 1,000 fit the bound";
  // Sixteen routines side by side, one rider each per 0.2 s: a frame applies at most one entry per routine.
  std::map<double, int> perFrame;
  for (const auto& c : journal.calls()) {
    if (c.call.rfind("changePlayerPanelInfo", 0) != 0) ++perFrame[c.time];  // an update's second half
  }
  for (const auto& [time, count] : perFrame) EXPECT_LE(count, 16) << time;
  EXPECT_TRUE(ctrl().socketIO.connected());
}

TEST_F(RaceSocketCtrlTest, AFullRoomMakesNoNewcomerUntilARiderHasLeft) {
  ScriptedRoom room("/roadRaceRoom");
  RaceSocketCtrl::roomServerBaseUrl = room.baseUrl();
  ConfigP::loadSceneName = "bikeRoom";
  RaceConfig::socketId = "me";
  freeRide.ids = {"known"};
  freeRide.riders = RaceSocketCtrl::kMaxRoomRiders - 1;
  ctrl().ConnectSocket();
  ASSERT_TRUE(frameUntil([&] { return ctrl().socketIO.connected(); }));
  // The last place goes to the first newcomer; the others, announced or listed, are neither made nor known.
  room.send("otherInRoomModel_0", entry("last", "20"));
  room.send("otherInRoomModel_0", entry("late1", "20"));
  room.send("obtainPlayerTransform", "{\"raceDataList\":[" + entry("known", "21") + "," + entry("late2", "22") + "]}");
  ASSERT_TRUE(frameUntil([&] { return called("changeNetPlayerPosition"); }));
  frameFor(0.5);
  EXPECT_EQ(journal.starting("InstantiationRealPlayer").size(), 1u);
  EXPECT_THAT(freeRide.ids, ElementsAre("known", "last")) << "a known rider is still updated";
  EXPECT_EQ(countOf(LogKind::Warning, "late1 and later newcomers wait for a place"), 1) << "logged once";
  EXPECT_EQ(countOf(LogKind::Warning, "newcomers wait"), 1);

  // A rider has left: the next list makes the newcomer it names.
  --freeRide.riders;
  room.send("obtainPlayerTransform", "{\"raceDataList\":[" + entry("late2", "22") + "]}");
  ASSERT_TRUE(frameUntil([&] { return journal.starting("InstantiationRealPlayer").size() == 2; }));
  EXPECT_THAT(freeRide.ids, ElementsAre("known", "last", "late2"));
}

TEST_F(RaceSocketCtrlTest, LobbyAndRaceEventsReachTheirDriversInOrderAndBadOnesAreContained) {
  ScriptedRoom room("/PKRoom");
  RaceSocketCtrl::roomServerBaseUrl = room.baseUrl();
  ConfigP::loadSceneName = "Lobby";
  lobby.count = 5;
  int raceLoads = 0;
  SceneManager::registerScene("loadingScene", [&] { ++raceLoads; });
  ctrl().ConnectSocket();
  ASSERT_TRUE(frameUntil([&] { return ctrl().socketIO.connected(); }));
  const std::vector<std::pair<std::string, std::string>> sent = {
      {"socketId", R"({"socketId":"race-7"})"},
      {"pkRoomInfo", R"({"data":"[{\"roomName\":\"r1\",\"playerCount\":\"2\",\"isAllowIn\":\"true\"},{\"roomName\":\"r2\",\"playerCount\":\"5\",\"isAllowIn\":false}]"})"},
      {"pkRoomInfo", R"({"data":"not json"})"},
      {"pkRoomInfo", R"({"data":[{"roomName":"r1"}]})"},
      {"pkRoomInfo", R"({})"},
      {"currentRoomPlayerInfo", R"({"data":"[{\"nickName\":\"a\",\"socketId\":\"p1\",\"accountId\":\"1\",\"avatar\":\"\"}]"})"},
      {"pkCanJoin", R"({"canJoin":"False"})"},
      {"pkCanJoin", R"({"canJoin":"maybe"})"},
      {"pkCanJoin", R"({"canJoin":true})"},
      {"playerJoinRoom", R"({"nickName":"b","socketId":"p2","accountId":"2","avatar":""})"},
      {"joinNpc", R"({"nickName":"npc","socketId":"n1","accountId":"0","avatar":""})"},
      {"playerLeaveRoom", R"({"socketId":"p2"})"},
      {"playerLeaveRoom", R"({"nobody":"p2"})"},
      {"pkRoomUsersInfo", R"({"data":"[{\"socketId\":\"race-7\",\"isNpc\":\"false\"},{\"socketId\":\"n1\",\"isNpc\":\"True\"}]"})"},
      {"pkRoomPlayerUsersInfo", R"({"data":"[{\"isReady\":\"true\"},{\"isReady\":\"false\"}]"})"},
      {"gameBegin", "{}"},
      {"changeNpcSpeed", R"({"socketId":"n1","speed":"30"})"},
      {"goToPk", "{}"},
  };
  for (const auto& [name, data] : sent) room.send(name, data);
  ASSERT_TRUE(frameUntil([&] { return ConfigP::loadSceneName == "bikePkRoom"; }));
  ASSERT_TRUE(frameUntil([&] { return engine().activeScene().name() == "loadingScene"; }));
  EXPECT_TRUE(ctrl().socketIO.connected()) << "the race keeps the lobby's connection";
  room.send("playerLeaveRoom", R"({"socketId":"n1"})");
  room.send("goToPk", "{}");
  room.send("gameBegin", "{}");
  ASSERT_TRUE(frameUntil([&] { return journal.starting("playCutDownAndBeginGame").size() == 2; }));
  EXPECT_EQ(raceLoads, 1) << "a repeated \"goToPk\" does not load the race again";
  EXPECT_EQ(countOf(LogKind::Warning, "\"goToPk\" repeated"), 1);

  EXPECT_EQ(ConfigP::socketId, "race-7");
  EXPECT_EQ(lobby.count, 4);
  EXPECT_THAT(journal.texts(),
              ElementsAre(R"(changeBtnState:{"isAllowIn":"true","playerCount":"2","roomName":"r1"})",
                          R"(changeBtnState:{"isAllowIn":false,"playerCount":"5","roomName":"r2"})",
                          R"(InstantiationPlayerSheet:{"accountId":"1","avatar":"","nickName":"a","socketId":"p1"})",
                          "showLobbyRoomPanel",
                          R"(InstantiationPlayerSheet:{"accountId":"2","avatar":"","nickName":"b","socketId":"p2"})",
                          R"(InstantiationPlayerSheet:{"accountId":"0","avatar":"","nickName":"npc","socketId":"n1"})",
                          "destroySheet:p2", R"(InstantiationPlayer:{"isNpc":"false","socketId":"race-7"})",
                          R"(InstantiationPlayer:{"isNpc":"True","socketId":"n1"})",
                          R"(obtainPlayerReadyState:{"isReady":"true"},2)",
                          R"(obtainPlayerReadyState:{"isReady":"false"},2)", "playCutDownAndBeginGame",
                          R"(changeNpcSpeed:{"socketId":"n1","speed":"30"})", "destroyWhoLeave:n1",
                          "playCutDownAndBeginGame"));
  EXPECT_EQ(countOf(LogKind::Exception, "\"data\""), 3) << "text that is not array JSON, a real array, no data";
  EXPECT_EQ(countOf(LogKind::Exception, "\"canJoin\""), 1);
  EXPECT_EQ(countOf(LogKind::Exception, "\"socketId\""), 1) << "playerLeaveRoom logs its own failure";
}

TEST_F(RaceSocketCtrlTest, EventsWithoutTheirDriverDoNothingAndWarnOncePerConnection) {
  freeRideAlive = lobbyAlive = raceAlive = false;
  ScriptedRoom room("/roadRaceRoom");
  RaceSocketCtrl::roomServerBaseUrl = room.baseUrl();
  ConfigP::loadSceneName = "bikeRoom";
  room.answer = true;
  ctrl().ConnectSocket();
  ASSERT_TRUE(frameUntil([&] { return RaceConfig::socketId == "s-1"; }));
  for (int n = 0; n < 2; ++n) {
    room.send("otherInRoomModel_0", R"({"socketId":"x"})");
    room.send("obtainPlayerTransform", "{\"raceDataList\":[" + entry("x", "1") + "]}");
    room.send("whoLeaveRace", R"({"socketId":"x"})");
    room.send("pkRoomInfo", R"({"data":"[]"})");
    room.send("gameBegin", "{}");
    room.send("playerLeaveRoom", R"({"socketId":"x"})");
  }
  room.send("socketId", R"({"socketId":"after"})");
  ASSERT_TRUE(frameUntil([&] { return ConfigP::socketId == "after"; }));
  EXPECT_TRUE(journal.calls().empty());
  EXPECT_FALSE(ctrl().isInvoking(kRequstStart)) << "the id is taken with no free ride driver too";
  for (const char* event : {"otherInRoomModel_0", "obtainPlayerTransform", "whoLeaveRace", "pkRoomInfo", "gameBegin"}) {
    EXPECT_EQ(countOf(LogKind::Warning, std::string("\"") + event + "\" finds no"), 1) << event;
  }
  EXPECT_EQ(countOf(LogKind::Warning, "\"playerLeaveRoom\""), 0) << "outside the lobby and the race it does nothing";
  EXPECT_EQ(countOf(LogKind::Exception), 0);
}

TEST_F(RaceSocketCtrlTest, ALostConnectionIsOnlyLoggedAndEndsTheRepetition) {
  ConfigP::loadSceneName = "bikeRoom";
  auto peerClosed = std::make_unique<ScriptedRoomPeer>([](PeerLink& link, int) {
    if (link.handshake("/roadRaceRoom")) link.closeWebSocket();
  });
  RaceSocketCtrl::roomServerBaseUrl = peerClosed->url("");
  ctrl().ConnectSocket();
  ASSERT_TRUE(frameUntil([&] { return countOf(LogKind::Log, "断开") == 1; }));
  EXPECT_FALSE(ctrl().isInvoking(kRequstStart));
  EXPECT_EQ(ctrl().socketIO.state(), RoomState::Ended);
  frameFor(1.5);
  EXPECT_EQ(ctrl().socketIO.state(), RoomState::Ended) << "no reconnection";
}

// --- The module's settings ------------------------------------------------------------------------------

class RoomSettingsTest : public ModuleFixture {
 protected:
  void SetUp() override {}
};

TEST_F(RoomSettingsTest, TheRoomServerBaseUrlIsASettingAndTheLobbyNumberCreatesTheController) {
  start();
  EXPECT_EQ(RaceSocketCtrl::roomServerBaseUrl, "ws://127.0.0.1:8781");
  EXPECT_FALSE(RaceSocketCtrl::Instance);
  runUntil(0.1);
  call("AppToScene", "obtainSceneType", "11");
  runFor(0.1);
  ASSERT_TRUE(RaceSocketCtrl::Instance);
  EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(), [](const auto& l) { return l.first == "ss"; }))
      << "the controller's diagnostic text";
  stop();

  ModuleSettings secure;
  secure.roomBaseUrl = "wss://rooms.example.com/base";
  start(secure);
  EXPECT_EQ(RaceSocketCtrl::roomServerBaseUrl, "wss://rooms.example.com/base");
  EXPECT_FALSE(logged("room server URL"));
  stop();

  ModuleSettings wrong;
  wrong.roomBaseUrl = "http://user:secret@127.0.0.1:8781";
  start(wrong);
  runFor(0.1);
  // Logged while the module is built, before a receiver of ours exists: the module's log file has it.
  std::ifstream logFile(dataDir / "outLog.txt");
  const std::string logText((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_THAT(logText, HasSubstr("room server URL refused: a room URL must start with ws:// or wss://"));
  EXPECT_THAT(logText, ::testing::Not(HasSubstr("secret"))) << "a URL's user info never reaches the log";
}

}  // namespace
}  // namespace rs::test
