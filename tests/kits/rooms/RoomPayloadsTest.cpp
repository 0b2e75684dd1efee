// What goes on the wire for every event of the send table, byte for byte: the key order, every value a text,
// and the shared state read at the moment of sending.
#include "kits/rooms/RoomPayloads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/ConfigP.h"
#include "platform/net/RoomPacket.h"

namespace {

// Each test starts from known values in the static fields of ConfigP and RaceConfig, builds
// messages from them with RoomPayloads and compares the resulting text. The two classes hold
// different ids and rooms, "race-7" in "room3" against "free-5" in "bikeRoom1", so a frame shows
// which of them its builder read. The destructor resets both, since static state would otherwise
// carry over into later tests.
class RoomPayloadsTest : public ::testing::Test {
 protected:
  RoomPayloadsTest() {
    ConfigP::reset();
    RaceConfig::reset();
    ConfigP::accountId = "acc-9";
    // The quotes in the name make each frame that carries it prove JSON escaping as well, while
    // the Chinese characters must pass through unescaped.
    ConfigP::nickName = "骑手\"A\"";
    ConfigP::avatar = "http://127.0.0.1/avatars/a.png";
    ConfigP::watchType = "0";
    ConfigP::socketId = "race-7";
    ConfigP::pkRoomName = "room3";
    RaceConfig::socketId = "free-5";
    RaceConfig::roomName = "bikeRoom1";
    // Shows up as "playerPath":"2" in sendPlayerTransform; otherInRoomModel_0 sends its own
    // argument there, 3 in the case below.
    RaceConfig::coatsIndex = 2;
    RaceConfig::GameModel = 1;
  }
  ~RoomPayloadsTest() override {
    ConfigP::reset();
    RaceConfig::reset();
  }
};

TEST_F(RoomPayloadsTest, EveryEventOfTheSendTableIsAFlatObjectOfTextsInItsKeyOrder) {
  const std::string avatar = "http://127.0.0.1/avatars/a.png";
  // In a raw string the backslashes stay, so this is the nickname as it looks once escaped inside
  // a frame.
  const std::string nick = R"(骑手\"A\")";
  struct Case {
    RoomMessage message;
    std::string frame;
  };
  // The builders run while this list is filled, so they all see the fixture's values. Frames are
  // compared as whole strings, which makes key order part of the check: "currentPoint", "speed",
  // "playerPath" would fail if the payload sorted its keys. The same goes for letter case, as in
  // isNpc, written "false" in one frame and "True" in the other.
  const std::vector<Case> cases = {
      {RoomPayloads::requstStart(), R"(42/r,["requstStart",{"nickName":")" + nick + R"("}])"},
      {RoomPayloads::otherInRoomModel_0(3),
       R"(42/r,["otherInRoomModel_0",{"currentPoint":"0","playerPath":"3","socketId":"free-5","nickName":")" + nick +
           R"(","avator":")" + avatar + R"(","room":"bikeRoom1","watchType":"0","gameModel":"1"}])"},
      {RoomPayloads::sendPlayerTransform(17, "21.50", "3.25"),
       R"(42/r,["sendPlayerTransform",{"currentPoint":"17","speed":"21.50","playerPath":"2","distance":"3.25",)"
       R"("room":"bikeRoom1","nickName":")" + nick + R"(","avator":")" + avatar +
           R"(","gameModel":"1","watchType":"0"}])"},
      {RoomPayloads::raceChat("加油!"),
       R"(42/r,["raceChat",{"socketId":"free-5","nickName":")" + nick + R"(","room":"bikeRoom1","message":"加油!"}])"},
      {RoomPayloads::enteredTheCompetition(), R"(42/r,["enteredTheCompetition",{"accountId":"acc-9"}])"},
      {RoomPayloads::isCanjoinRoom("room3"),
       R"(42/r,["isCanjoinRoom",{"roomName":"room3","avatar":")" + avatar + R"(","accountId":"acc-9","nickName":")" +
           nick + R"("}])"},
      {RoomPayloads::giveOnePerson(), R"(42/r,["giveOnePerson",{"roomName":"room3"}])"},
      {RoomPayloads::goPkScene(), R"(42/r,["goPkScene",{"roomName":"room3"}])"},
      {RoomPayloads::leaveTheRoom(), R"(42/r,["leaveTheRoom",{"roomName":"room3"}])"},
      {RoomPayloads::roomUsers(), R"(42/r,["roomUsers",{"socketId":"race-7","roomName":"room3"}])"},
      {RoomPayloads::obtainPKRoomPlayersInfo(),
       R"(42/r,["obtainPKRoomPlayersInfo",{"socketId":"race-7","roomName":"room3"}])"},
      {RoomPayloads::imReady(), R"(42/r,["imReady",{"socketId":"race-7","roomName":"room3"}])"},
      {RoomPayloads::PKBegin(), R"(42/r,["PKBegin",{"socketId":"race-7","roomName":"room3"}])"},
      {RoomPayloads::npcSpeed("race-7", "acc-9", "18.5", false),
       R"(42/r,["npcSpeed",{"socketId":"race-7","accountId":"acc-9","speed":"18.5","roomName":"room3","isNpc":"false"}])"},
      {RoomPayloads::npcSpeed("npc-2", "0", "33", true),
       R"(42/r,["npcSpeed",{"socketId":"npc-2","accountId":"0","speed":"33","roomName":"room3","isNpc":"True"}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.event);
    EXPECT_EQ(rs::encodeRoomEvent("/r", c.message.event, c.message.payload), c.frame);
    // Checks the type on the payload itself, naming the key on failure; the 17 passed as a number
    // must already be the text "17" here.
    for (const auto& [key, value] : c.message.payload.items()) EXPECT_TRUE(value.is_string()) << key;
  }
}

TEST_F(RoomPayloadsTest, BuildersReadTheSharedStateWhenCalled) {
  // A built message is a snapshot: it keeps "race-7" and "room3" after the fields change, and only
  // the next call picks up "race-8" and "room4".
  const RoomMessage before = RoomPayloads::roomUsers();
  ConfigP::socketId = "race-8";
  ConfigP::pkRoomName = "room4";
  EXPECT_EQ(before.payload.dump(), R"({"socketId":"race-7","roomName":"room3"})");
  EXPECT_EQ(RoomPayloads::roomUsers().payload.dump(), R"({"socketId":"race-8","roomName":"room4"})");
}

}  // namespace
