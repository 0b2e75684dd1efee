// The head-to-head race on the engine's clock, its room events handed to the driver and its sends read back from a
// room server of our own: riders, lanes and owner, the ready check, the start, live records, computer-rider speeds,
// relayed speeds, checkpoints and standings, finishes, the result panel, leavers, the peek and the way back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "PkFixture.h"
#include "activities/race/PkRaceRoutes.h"
#include "activities/race/endRankItem.h"
#include "activities/race/pkBikeManCtrl.h"
#include "activities/race/pkRankItem.h"
#include "activities/race/pkUI.h"
#include "kits/scenekit/MeshRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/PathFollower.h"

namespace pk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Fixture in which the test begins with the race scene already open. Riders are created straight
// through the driver, and its state is read from the scene's own containers: riders from
// PlayerBox, standings from PlayerRankBox, finishes from endRankBox. The order of children in the
// rank boxes is the ranking itself, so the helpers need no separate list.
class PkRaceTest : public PkFixture {
 protected:
  void SetUp() override {
    // The base set-up must come first: it points the module at the scripted room and fills
    // ConfigP, and openRace needs both to connect and to identify the user as "me".
    PkFixture::SetUp();
    openRace();
  }
  // Dereferences the scene's instance without a check, so it is usable only while the race scene
  // is open; the same holds for hud().
  static pkInit& race() { return *pkInit::Instance; }
  static pkUI& hud() { return *pkUI::Instance; }
  // Searches the riders by socketId, skipping children that carry no rider component. The
  // reference belongs to the scene, so fetch it again after anything that may remove the rider.
  static pkBikeManCtrl& rider(const std::string& id) {
    for (const auto& child : race().PlayerBox->children()) {
      auto* r = child->getComponent<pkBikeManCtrl>();
      if (r && r->socketId == id) return *r;
    }
    // A reference cannot say "not found", and gtest's ASSERT macros need a void function; the
    // exception fails the test with the id in its message.
    throw std::runtime_error("no rider " + id);
  }
  static rs::PathFollower& follower(const std::string& id) { return *rider(id).object().getComponent<rs::PathFollower>(); }
  /// The standings, best first, as ids.
  static std::vector<std::string> standings() {
    std::vector<std::string> ids;
    for (const auto& child : race().PlayerRankBox->children()) {
      auto* row = child->getComponent<pkRankItem>();
      // A row marked removed can still be among the children, so it is left out here; otherwise a
      // rider who has left would still appear to hold a place.
      if (row && !row->removed()) ids.push_back(row->socketId);
    }
    return ids;
  }
  // Reads the rank labels in child order. They can differ from 1, 2, 3 for a moment, because a
  // physics step writes the labels before it swaps rows.
  static std::vector<std::string> ranksShown() {
    std::vector<std::string> ranks;
    for (const auto& child : race().PlayerRankBox->children()) {
      auto* row = child->getComponent<pkRankItem>();
      if (row && !row->removed()) ranks.push_back(text(row->index));
    }
    return ranks;
  }
  /// The user and four computer riders; the user owns the room.
  void fullRoom() { riders({member("me", false), member("n1", true), member("n2", true), member("n3", true), member("n4", true)}); }
  /// The race starts here at once (as the countdown's end does).
  void startNow() {
    // Skips the ready check and the countdown, so a test can reach a running race without any room
    // events.
    race().showPlayerCamera();
    module->frame();
  }
  /// Lets rider `id` cross the line now: one frame at a speed that carries it a few units past the line (the
  /// lanes run along z and are at most 3 % longer than their rise in z).
  void finishRider(const std::string& id) {
    // Static, so the route data is loaded once and the value shared by the tests that run in this
    // process.
    static const float finishZ = PkRaceRoutes::load()->finish.centre.z;
    const float left = (finishZ - rider(id).object().position().z) * 1.03f + 4.0f;
    // Multiplying by 60 turns a distance into the speed that covers it in one frame of 1/60 s.
    // With 100 units left, the rider needs 100 × 1.03 + 4 = 107 units, hence a speed of 6420.
    rider(id).setSpeed(left * 60.0f, 20.0f);
    module->frame();
    rider(id).setSpeed(0.0f, 0.0f);
    // The crossing may be noticed a little after the move, so up to five more frames are allowed
    // while the rider stands still.
    for (int k = 0; k < 5 && !rider(id).isCompleteGame; ++k) module->frame();
    // A failed ASSERT returns from this helper only; the calling test goes on, with the failure
    // already recorded.
    ASSERT_TRUE(rider(id).isCompleteGame) << id;
  }
};

// Lanes and coats follow the position in the list, computer riders included, while ownership looks
// at real riders only: "n1" takes lane 0, yet "other" in lane 1 becomes owner.
TEST_F(PkRaceTest, RidersTakeLanesCoatsAndRowsInListOrderAndTheFirstRealRiderOwnsTheRoom) {
  riders({member("n1", true), member("other", false), member("me", false)});
  EXPECT_EQ(race().houseOwner, "other");
  EXPECT_THAT(race().RealPersionId, ElementsAre("other", "me"));
  EXPECT_EQ(race().isCreatePlayers, 3);
  for (const auto& [id, lane] : std::vector<std::pair<std::string, int>>{{"n1", 0}, {"other", 1}, {"me", 2}}) {
    EXPECT_EQ(follower(id).route(), race().Paths[static_cast<std::size_t>(lane)]) << id;
    EXPECT_EQ(follower(id).currentWaypoint(), 1) << "riders start at waypoint 1";
    EXPECT_EQ(follower(id).speed(), 0.0f) << "and stand still until the start";
    const auto* body = rider(id).object().findChild("Character/Cyclist_Mesh/Cyclist_body");
    EXPECT_EQ(body->getComponent<MeshRenderer>()->material()->mainTexture, race().Coats[static_cast<std::size_t>(lane)]);
  }
  // A computer rider counts as ready from its creation, as no device will ever answer for it.
  EXPECT_TRUE(rider("n1").isNpc && rider("n1").isReady);
  EXPECT_FALSE(rider("other").isNpc);
  EXPECT_EQ(text(rider("other").nickName), "骑手other");
  module->frame();
  EXPECT_THAT(standings(), ElementsAre("n1", "other", "me"));
  EXPECT_THAT(ranksShown(), ElementsAre("1", "2", "3"));
  auto* myRow = race().PlayerRankBox->child(2)->getComponent<pkRankItem>();
  EXPECT_EQ(myRow->nickName->color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(rs::Minimap::main()->iconOf(rider("me").object())->getComponent<rs::MinimapIcon>()->iconType(), 1);
  EXPECT_EQ(rs::Minimap::main()->iconOf(rider("n1").object())->getComponent<rs::MinimapIcon>()->iconType(), 2);
  EXPECT_EQ(race().mySelfObject.get(), &rider("me")) << "found on its first frame";
  // One fetch per rider in creation order, with the format suffix appended to the member's own
  // URL. The fixture's fake only notes the URL and delivers no picture.
  EXPECT_THAT(avatars, ElementsAre("http://pictures.test/n1.jpg?imageMogr2/format/jpg/quality/40",
                                   "http://pictures.test/other.jpg?imageMogr2/format/jpg/quality/40",
                                   "http://pictures.test/me.jpg?imageMogr2/format/jpg/quality/40"));
  ASSERT_TRUE(sentCount("imReady", 1));
  EXPECT_EQ(sent("imReady")[0], R"({"socketId":"me","roomName":"raceRoom1"})");
}

// Sends the list as a room event, so the parsing of the payload is covered too. One bad member
// must not stop those after it: "n1" stands behind two malformed entries and a repeat and is still
// made.
TEST_F(PkRaceTest, BadRepeatedAndTooManyMembersAreContainedAndTheRestAreMade) {
  ConfigP::pkRoomName = "raceRoom1";
  nlohmann::json list = nlohmann::json::array({member("me", false), {{"socketId", "broken"}}, member("me", false),
                                               {{"socketId", "x"}, {"isNpc", "sometimes"}, {"nickName", "x"},
                                                {"accountId", "1"}, {"avatar", ""}},
                                               member("n1", true)});
  // With the limit of 64, "me" and "n1" leave room for 62 of these. The other 938 are refused, yet
  // the warnings about the limit and the shared lanes are expected once each, not once per rider.
  for (int k = 0; k < 1000; ++k) list.push_back(member("bulk" + std::to_string(k), true));
  ASSERT_TRUE(deliver("pkRoomUsersInfo", dataOf(list), [] { return pkInit::Instance->isCreatePlayers == pkInit::kMaxRiders; }));
  EXPECT_EQ(rider("n1").isNpc, true);
  EXPECT_EQ(countOf(rs::LogKind::Warning, "already in the race"), 1);
  EXPECT_EQ(countOf(rs::LogKind::Exception, "not made"), 2) << "no fields, a flag that is none";
  EXPECT_EQ(countOf(rs::LogKind::Warning, "more than 64 riders"), 1);
  EXPECT_EQ(countOf(rs::LogKind::Warning, "lanes are shared"), 1);
  ASSERT_TRUE(sentCount("imReady", 1)) << "the user's rider is made once";
  EXPECT_EQ(sent("imReady")[0], R"({"socketId":"me","roomName":"raceRoom1"})");
  runFrames(3);
  EXPECT_EQ(standings().size(), static_cast<std::size_t>(pkInit::kMaxRiders));
}

TEST_F(PkRaceTest, TheSceneAsksForItsRidersThenForReadyStatesEverySecondUntilTheOwnersCheckPasses) {
  ASSERT_TRUE(sentCount("roomUsers", 1));
  EXPECT_EQ(sent("roomUsers")[0], R"({"socketId":"me","roomName":"raceRoom1"})");
  // Three requests by 3.05 s means one at about each full second after opening and none at once;
  // the extra 0.05 s keeps the third clear of the boundary.
  runUntil(openedAt + 3.05);
  ASSERT_TRUE(sentCount("obtainPKRoomPlayersInfo", 3));
  EXPECT_EQ(sent("obtainPKRoomPlayersInfo")[0], R"({"socketId":"me","roomName":"raceRoom1"})");
  riders({member("me", false), member("n1", true), member("n2", true)});

  // One answer must be all ready: [true, false, true] ends with a count of 1.
  race().obtainRoomUsersPKInfo();
  // The count goes 1, 0, 1: an answer that is not ready throws away what was counted before it, so
  // two ready riders out of three cannot pass.
  for (bool ready : {true, false, true}) race().obtainPlayerReadyState({{"isReady", ready}}, 3);
  EXPECT_EQ(race().isReadyPlayers, 1);
  EXPECT_TRUE(sentCount("PKBegin", 0));
  race().obtainRoomUsersPKInfo();
  // The flag may come as text in any of these spellings as well as a JSON boolean. The third one
  // brings the count to the expected 3, and since "me" owns the room, this device sends PKBegin.
  for (const char* ready : {"true", "True", "TRUE"}) race().obtainPlayerReadyState({{"isReady", ready}}, 3);
  ASSERT_TRUE(sentCount("PKBegin", 1));
  EXPECT_EQ(sent("PKBegin")[0], R"({"socketId":"me","roomName":"raceRoom1"})");
  // Answers still on their way send nothing more, and no more requests go out.
  for (int k = 0; k < 3; ++k) race().obtainPlayerReadyState({{"isReady", true}}, 3);
  // Noted before three more seconds pass; polling that still ran would add about three requests to
  // this number.
  const std::size_t requests = sent("obtainPKRoomPlayersInfo").size();
  runFor(3.0);
  EXPECT_TRUE(sentCount("PKBegin", 1));
  EXPECT_TRUE(sentCount("obtainPKRoomPlayersInfo", requests));
  // "yes" is no valid flag, so reading it would raise an error; after a passed check the answer is
  // dropped before the flag is looked at.
  EXPECT_NO_THROW(race().obtainPlayerReadyState({{"isReady", "yes"}}, 3)) << "answers after the check are not read";
}

// "boss" comes first in the list and so owns the room. This device still counts the answers to 2
// of 2, but it must not send PKBegin, or the room would get one from each device.
TEST_F(PkRaceTest, OnlyTheOwnerActsOnAPassingReadyCheck) {
  riders({member("boss", false), member("me", false)});
  race().obtainRoomUsersPKInfo();
  for (int k = 0; k < 2; ++k) race().obtainPlayerReadyState({{"isReady", true}}, 2);
  EXPECT_EQ(race().isReadyPlayers, 2);
  EXPECT_TRUE(sentCount("PKBegin", 0));
  EXPECT_FALSE(race().sentPKBegin());
}

// The timeout is measured from the opening of the scene. The checks at 10.9 s and 11.1 s bracket
// the 11 s mark, so both an early and a late start would show.
TEST_F(PkRaceTest, WithoutGameBeginADeviceStartsAtTheElevenSecondTimeoutWithoutTheCountdown) {
  riders({member("boss", false), member("me", false)});
  runUntil(openedAt + 10.9);
  EXPECT_FALSE(race().canBeginGame);
  EXPECT_TRUE(timesOf("gameBegin").empty());
  runUntil(openedAt + 11.1);
  EXPECT_TRUE(race().canBeginGame);
  EXPECT_EQ(race().roomStartTimg, 11);
  ASSERT_EQ(timesOf("gameBegin").size(), 1u);
  EXPECT_NEAR(timesOf("gameBegin")[0] - openedAt, 11.0, 0.05);
  EXPECT_FALSE(shown(race().cutDown)) << "no countdown";
  // find() gives null once the object has left the scene. The rider's own camera takes over and
  // must carry the MainCamera tag.
  EXPECT_EQ(find("beginCamera"), nullptr) << "the overview camera goes";
  rs::SceneObject* camera = rider("me").object().findChild("Camera");
  EXPECT_TRUE(camera->activeSelf());
  EXPECT_EQ(camera->tag, "MainCamera");
  EXPECT_EQ(text(hud().time), "00:00");
  EXPECT_FALSE(hud().StartTime.empty());
  // The owner, whose check passed, also starts at the timeout when "gameBegin" never comes back.
}

// The label reads 3, 2 and 1 for one second each and the race starts at 3 s. Samples are taken
// mid-second, away from the moments when the label changes.
TEST_F(PkRaceTest, TheOwnersCheckAndGameBeginGiveOneThreeSecondCountdown) {
  fullRoom();
  race().obtainRoomUsersPKInfo();
  for (int k = 0; k < 5; ++k) race().obtainPlayerReadyState({{"isReady", true}}, 5);
  ASSERT_TRUE(sentCount("PKBegin", 1));
  runFor(0.5);
  const double at = now();
  race().playCutDownAndBeginGame();
  const auto counted = [&] { return race().cutDown->getComponent<rs::Text>()->text; };
  runUntil(at + 0.5);
  EXPECT_EQ(counted(), "3");
  runFor(0.5);
  // Called one second into the countdown. If it restarted the count, the start would slip to 4 s
  // and the check at 3.05 s would fail.
  race().playCutDownAndBeginGame();  // a repeat while it runs
  EXPECT_TRUE(shown(race().cutDown));
  runUntil(at + 1.5);
  EXPECT_EQ(counted(), "2");
  runUntil(at + 2.5);
  EXPECT_EQ(counted(), "1");
  runUntil(at + 2.95);
  EXPECT_FALSE(race().canBeginGame);
  runUntil(at + 3.05);
  EXPECT_TRUE(race().canBeginGame);
  EXPECT_FALSE(shown(race().cutDown));
  race().playCutDownAndBeginGame();
  // Four seconds is longer than a full countdown, so a second start caused by the call above would
  // have shown up by now.
  runFor(4.0);
  EXPECT_EQ(timesOf("gameBegin").size(), 1u) << "one start";
}

// The passed check alone does not start the owner's race. It waits for the room's gameBegin, and
// the 11 s timeout is what frees it when that event is lost.
TEST_F(PkRaceTest, TheOwnerStartsAtTheTimeoutWhenGameBeginNeverComes) {
  fullRoom();
  race().obtainRoomUsersPKInfo();
  for (int k = 0; k < 5; ++k) race().obtainPlayerReadyState({{"isReady", true}}, 5);
  runUntil(openedAt + 11.1);
  EXPECT_TRUE(race().canBeginGame);
}

// Follows a record from the app's message to the HUD, the rider's path speed and the room. Path
// speed is the record's speed × 0.45, so 20.0 gives 9.0, while the room is sent the text exactly
// as it came.
TEST_F(PkRaceTest, LiveRecordsDriveTheUserAndTheHudOnlyOnceTheRaceRuns) {
  ConfigP::pkRoomName = "raceRoom1";
  fullRoom();
  module->frame();
  call("AppToScene", "obtainBleData", record("20.0"));
  module->frame();
  EXPECT_EQ(text(hud().playerSpeed), "0") << "a record before the start changes nothing";
  EXPECT_EQ(follower("me").speed(), 0.0f);
  startNow();
  // Heart rate "0" and unit "1" differ from the helper's defaults, so the hidden group and the
  // "Mph" label must come from this record.
  call("AppToScene", "obtainBleData", record("20.0", "0", "0", "1"));
  module->frame();
  EXPECT_EQ(text(hud().playerSpeed), "20.0");
  EXPECT_EQ(text(hud().distance), "0.80");
  EXPECT_EQ(text(hud().cadence), "66");
  EXPECT_EQ(text(hud().calorie), "12.5");
  EXPECT_EQ(hud().Turns, "300");
  EXPECT_FALSE(shown(hud().heartRate)) << "heart rate 0 hides its group";
  EXPECT_EQ(text(hud().kmhUnit), "Mph");
  EXPECT_EQ(ConfigP::watchType, "1");
  EXPECT_FLOAT_EQ(follower("me").speed(), 9.0f);
  call("AppToScene", "obtainBleData", record("18.5", "3725"));
  module->frame();
  // 3725 s is 1 h, 2 min and 5 s: the main label shows hours and minutes, and the seconds have a
  // label of their own.
  EXPECT_EQ(text(hud().time), "01:02");
  EXPECT_EQ(text(hud().secondText), "05");
  EXPECT_EQ(hud().totalSecond, 3725);
  ASSERT_TRUE(sentCount("npcSpeed", 2) || sent("npcSpeed").size() >= 2);
  std::vector<std::string> mine;
  // The user owns this room, so speeds of computer riders may lie between the user's own and have
  // to be filtered out. Exactly two remain, which also shows that the record before the start was
  // not sent.
  for (const auto& p : sent("npcSpeed"))
    if (p.find("\"me\"") != std::string::npos) mine.push_back(p);
  EXPECT_THAT(mine, ElementsAre(R"({"socketId":"me","accountId":"10086","speed":"20.0","roomName":"raceRoom1","isNpc":"false"})",
                                R"({"socketId":"me","accountId":"10086","speed":"18.5","roomName":"raceRoom1","isNpc":"false"})"));
  call("AppToScene", "obtainBleData", "fast,1,2,3,4,5,6,7,8,9");
  module->frame();
  EXPECT_EQ(text(hud().playerSpeed), "18.5") << "a speed that is no number shows nothing";
}

// The HUD is filled step by step: cadence, calories, turns, resistance, then speed. A missing
// field stops the steps after it but does not undo those before it, so a short record leaves a mix
// of new and old values.
TEST_F(PkRaceTest, AShortRecordAppliesItsStepsInOrderUpToTheFirstFieldItLacks) {
  ConfigP::pkRoomName = "raceRoom1";
  fullRoom();
  startNow();
  call("AppToScene", "obtainBleData", record("20.0"));
  module->frame();
  struct Case {
    const char* record;
    const char* cadence;
    const char* calorie;
    const char* turns;
    const char* speed;
  };
  // Each case builds on the values the one before it left, so their order matters. The first has
  // fields 0 to 4: cadence (3) and calories (1) are applied, turns (6) is missing, and turns and
  // speed stay at 300 and 20.0.
  const std::vector<Case> cases = {
      {"21,7,1.5,70,120", "70", "7", "300", "20.0"},                  // fails at the turns
      {"22,8,1.6,71,120,0,310", "71", "8", "310", "20.0"},          // fails at the resistance
      {"23,9,1.7,72,120,0,320,0,0", "72", "9", "320", "23"},        // no resistance shown: no value read
      {"24,5", "72", "9", "320", "23"},                             // fails at the cadence
  };
  for (const Case& c : cases) {
    call("AppToScene", "obtainBleData", c.record);
    module->frame();
    EXPECT_EQ(text(hud().cadence), c.cadence) << c.record;
    EXPECT_EQ(text(hud().calorie), c.calorie) << c.record;
    EXPECT_EQ(hud().Turns, c.turns) << c.record;
    EXPECT_EQ(text(hud().playerSpeed), c.speed) << c.record;
  }
  // Fields are counted from zero, so the cadence is field 3, and a record of two fields ends at
  // field 1.
  EXPECT_TRUE(logged("处理骑行数据失败: a record of 2 fields has no field 3"));
}

TEST_F(PkRaceTest, TheOwnersDeviceSetsComputerSpeedsEverySecondAndOthersFollowTheRelay) {
  ConfigP::pkRoomName = "raceRoom1";
  fullRoom();
  startNow();
  runFor(10.0);
  // Four computer riders with one speed a second make 40 sends in ten seconds. The user adds none,
  // as no record comes in.
  ASSERT_TRUE(settle([&] { return sent("npcSpeed").size() >= 40; }));
  for (const std::string& payload : sent("npcSpeed")) {
    // The ordered JSON type keeps the keys as they were sent; the default type sorts them, and the
    // check for the first key would prove nothing.
    const auto data = nlohmann::ordered_json::parse(payload);
    EXPECT_EQ(data["isNpc"], "True");
    const int a = std::stoi(data["speed"].get<std::string>());
    EXPECT_GE(a, 25);
    EXPECT_LE(a, 39);
    EXPECT_EQ(data.begin().key(), "socketId");
  }
  for (const char* id : {"n1", "n2", "n3", "n4"}) {
    // The bounds are the whole-number speeds 25 and 39 times 0.45, that is 11.25 and 17.55, with a
    // small allowance for float rounding.
    EXPECT_GE(follower(id).speed(), 11.25f - 1e-4f);
    EXPECT_LE(follower(id).speed(), 17.55f + 1e-4f);
  }
  EXPECT_FALSE(follower("me").speed() > 0.0f) << "the user moves by records only";
}

// A relayed speed reaches every rider, and each compares the id with its own. That is why a
// payload without an id is logged three times, once per rider, while a bad speed is logged only by
// the rider it names.
TEST_F(PkRaceTest, RelayedSpeedsMoveTheirRiderAndBadOnesAreLoggedWhileTheOthersTakeTheirs) {
  riders({member("boss", false), member("me", false), member("n1", true)});
  startNow();
  ASSERT_TRUE(deliver("changeNpcSpeed", R"({"socketId":"boss","speed":"30"})",
                      [] { return follower("boss").speed() > 0.0f; }));
  EXPECT_FLOAT_EQ(follower("boss").speed(), 13.5f);
  // The animation gets the speed as received, 30, not the 13.5 used along the path.
  EXPECT_FLOAT_EQ(rider("boss").object().getComponent<rs::Animator>()->getFloat("Speed"), 30.0f);
  room.send("changeNpcSpeed", R"({"socketId":"n1","speed":"fast"})");
  room.send("changeNpcSpeed", R"({"speed":"20"})");
  // Sent after the two bad payloads, so once its effect shows, those have been handled as well.
  // The speed here is a JSON number, which is accepted like text: 30.5 × 0.45 = 13.725.
  ASSERT_TRUE(deliver("changeNpcSpeed", R"({"socketId":"n1","speed":30.5})", [] { return follower("n1").speed() > 0.0f; }));
  EXPECT_FLOAT_EQ(follower("n1").speed(), 30.5f * 0.45f);
  EXPECT_EQ(countOf(rs::LogKind::Exception, "\"speed\""), 1) << "only the rider it names fails";
  EXPECT_EQ(countOf(rs::LogKind::Exception, "\"socketId\""), 3) << "each rider logs the payload without an id";
  EXPECT_FALSE(race().houseOwner == ConfigP::socketId);
  // Three seconds would span several rounds of computer speeds; the unchanged 13.725 shows that
  // this device sets none while "boss" owns the room.
  runFor(3.0);
  EXPECT_FLOAT_EQ(follower("n1").speed(), 30.5f * 0.45f) << "the owner's device sets computer speeds, not this one";
}

// A pass compares neighbouring rows from the front and swaps a pair when the later rider has more
// checkpoints. With counts 0, 0, 1, "me" moves from third to second in the first step and to first
// in the next; equal counts are not swapped.
TEST_F(PkRaceTest, CheckpointsCountOnceAndTheStandingsClimbOnePlacePerPhysicsStep) {
  // "a" owns the room and sends nothing, so no rider moves unless the test moves it.
  riders({member("a", false), member("b", true), member("me", false)});
  startNow();
  pkBikeManCtrl& last = rider("me");
  rs::SceneObject& gate = rs::SceneObject::create("RankCheckPoint9");
  gate.localPosition = {500.0f, 0.0f, 500.0f};
  gate.tag = pkBikeManCtrl::kCheckpointTag;
  // The trigger is raised by hand, so the gate's position plays no part in it.
  last.onTriggerEnter(gate);
  EXPECT_EQ(last.crossRankPanle, 1);
  race().fixedUpdate();  // one physics step's pass
  EXPECT_THAT(standings(), ElementsAre("a", "me", "b")) << "one place per step";
  race().fixedUpdate();
  EXPECT_THAT(standings(), ElementsAre("me", "a", "b")) << "ties keep their order";
  // At the start of this step the order was a, me, b with labels 1, 2, 3. The swap then moves the
  // rows along with their labels, and the next step corrects them.
  EXPECT_THAT(ranksShown(), ElementsAre("2", "1", "3")) << "the ranks of the order at the start of the step";
  race().fixedUpdate();
  EXPECT_THAT(ranksShown(), ElementsAre("1", "2", "3"));
  last.onTriggerEnter(gate);
  EXPECT_EQ(last.crossRankPanle, 0) << "the same checkpoint again takes its count back";

  // The real checkpoints on the lanes count as the riders pass them.
  rider("a").setSpeed(40.0f, 40.0f);
  runFor(4.0);
  // By now "me" is back at 0, so a single checkpoint is enough to put "a" in front.
  EXPECT_EQ(rider("a").crossRankPanle, 1);
  EXPECT_EQ(standings().front(), "a");
}

// Finish times come from this device's own clock, for the other riders as well. The result panel
// waits for the last rider: with four of five home the race is not complete.
TEST_F(PkRaceTest, FinishesAreKeptInArrivalOrderWithTheUsersClockAndTheResultShowsWhenAllHaveFinished) {
  // "n4" is a real rider who owns the room and sends nothing: no rider moves unless the test moves it.
  riders({member("n4", false), member("me", false), member("n1", true), member("n2", true), member("n3", true)});
  startNow();
  runFor(65.0);
  finishRider("n2");
  EXPECT_EQ(text(hud().TipsContent), "骑手n2完成比赛");
  EXPECT_EQ(follower("n2").speed(), 0.0f);
  finishRider("me");
  EXPECT_TRUE(shown(hud().tipsPanel));
  for (const char* id : {"n4", "n1"}) finishRider(id);
  EXPECT_FALSE(race().pkComplete);
  runFor(60.0);
  finishRider("n3");
  runFrames(2);
  EXPECT_TRUE(race().pkComplete);
  EXPECT_TRUE(shown(race().endRankPanel));
  EXPECT_FALSE(shown(race().UIElements));
  std::vector<std::string> order, times, ranks;
  std::vector<glm::vec4> backgrounds;
  for (const auto& child : race().endRankBox->children()) {
    const auto* row = child->getComponent<endRankItem>();
    order.push_back(row->socketId);
    times.push_back(text(row->spendTime));
    ranks.push_back(text(row->index));
    backgrounds.push_back(row->background->color);
  }
  EXPECT_THAT(order, ElementsAre("n2", "me", "n4", "n1", "n3"));
  EXPECT_THAT(ranks, ElementsAre("1", "2", "3", "4", "5"));
  // The clock counts one second as it starts, so after 65 s it stands at 66, shown as 01:06.
  // Another 60 s later the last rider gets 126, shown as 02:06.
  EXPECT_EQ(times[0], "01:06") << "the clock's first step comes at the start and counts one second";
  EXPECT_EQ(times[4], "02:06");
  // The stored record keeps plain seconds as text; the minutes and seconds are formed for the
  // panel only.
  EXPECT_EQ(race().arrivedPeopleInfo[0].spendTime, "66");
  // Odd means the zero-based row index, so the tinted rows are those ranked 2 and 4.
  const glm::vec4 odd = pkInit::kOddResultRow;
  EXPECT_EQ(backgrounds[1], odd);
  EXPECT_EQ(backgrounds[3], odd);
  EXPECT_NE(backgrounds[0], odd);
  const auto* mine = race().endRankBox->child(1)->getComponent<endRankItem>();
  EXPECT_EQ(mine->nickName->color, glm::vec4(0, 176.0f / 255.0f, 1, 1));
  EXPECT_EQ(mine->spendTime->color, glm::vec4(0, 176.0f / 255.0f, 1, 1));

  // A relayed speed moves a finished rider on past the line; its finish is not counted twice.
  room.send("changeNpcSpeed", R"({"socketId":"n2","speed":"30"})");
  settle([] { return follower("n2").speed() > 0.0f; });
  runFor(2.0);
  EXPECT_EQ(race().arrivedPeopleInfo.size(), 5u);
  EXPECT_EQ(race().endRankBox->childCount(), 5u);
}

// Completion depends on whether the riders still present have finished, not on the number of
// records. After "b" leaves, the records of "a" and "b" equal the two riders present, "me" and
// "n1", though neither has finished.
TEST_F(PkRaceTest, LeaversBeforeAndAfterFinishingNeitherHoldTheResultBackNorShowItEarly) {
  riders({member("me", false), member("a", false), member("b", false), member("n1", true)});
  startNow();
  finishRider("a");
  race().destroyWhoLeave("a");
  finishRider("b");
  runFrames(2);
  EXPECT_FALSE(race().pkComplete) << "two records for two riders, yet the user and n1 still race";
  race().destroyWhoLeave("b");
  finishRider("n1");
  runFrames(2);
  EXPECT_FALSE(race().pkComplete);
  finishRider("me");
  runFrames(2);
  EXPECT_TRUE(race().pkComplete) << "three records for the two riders present, who have both finished";
  EXPECT_EQ(race().endRankBox->childCount(), 4u) << "the leavers keep their finish";

  // A rider the room adds after the result still finishes into it.
  riders({member("late", false)});
  runFrames(1);
  finishRider("late");
  EXPECT_EQ(race().endRankBox->childCount(), 5u);
  EXPECT_EQ(race().endRankBox->child(4)->getComponent<endRankItem>()->socketId, "late");
}

// Ownership passes to the next real rider in list order, never to a computer rider. With "me" as
// the only real rider left the connection is closed, yet the race must keep running locally for
// the user and both computer riders.
TEST_F(PkRaceTest, WhenTheOwnerLeavesTheNextRealRiderOwnsAndTheLastRealRiderRacesOnAlone) {
  ConfigP::pkRoomName = "raceRoom3";
  riders({member("n1", true), member("boss", false), member("me", false), member("n2", true)});
  startNow();
  runFor(3.0);
  ASSERT_TRUE(settle([] { return true; }));
  EXPECT_TRUE(sentCount("npcSpeed", 0)) << "not the owner, no records";
  ASSERT_TRUE(deliver("playerLeaveRoom", R"({"socketId":"boss"})", [] { return pkInit::Instance->houseOwner == "me"; }));
  EXPECT_THAT(race().RealPersionId, ElementsAre("me"));
  EXPECT_FALSE(RaceSocketCtrl::Instance->socketIO.connected()) << "the last real rider closes the connection";
  runFrames(2);
  EXPECT_THAT(standings(), ElementsAre("n1", "me", "n2"));
  // Computer speeds are set once a second, so 1.1 s is sure to contain one round by the new owner.
  runFor(1.1);
  EXPECT_GT(follower("n1").speed(), 0.0f) << "the new owner sets computer speeds within a second";
  EXPECT_GT(follower("n2").speed(), 0.0f);
  EXPECT_EQ(countOf(rs::LogKind::Exception, ""), 0);
  call("AppToScene", "obtainBleData", record("25"));
  module->frame();
  // 25 × 0.45 = 11.25: the record still drives the rider although there is no connection to send
  // the speed on.
  EXPECT_FLOAT_EQ(follower("me").speed(), 11.25f) << "the race goes on without the room";
}

TEST_F(PkRaceTest, ARowsButtonPeeksThroughAnotherRidersCameraForFiveSeconds) {
  riders({member("me", false), member("n1", true)});
  startNow();
  // Child 1 is the row of "n1", as the rows start in list order. Its camera must be on at 4.9 s
  // and off at 5.1 s, either side of the five-second limit.
  race().PlayerRankBox->child(1)->findChild("showMeCamera")->getComponent<rs::Button>()->click();
  rs::SceneObject* peek = rider("n1").object().findChild("Camera");
  EXPECT_TRUE(peek->activeSelf());
  runFor(4.9);
  EXPECT_TRUE(peek->activeSelf());
  runFor(0.2);
  EXPECT_FALSE(peek->activeSelf());
  race().showMe("me");
  EXPECT_TRUE(rider("me").object().findChild("Camera")->activeSelf()) << "the user's own view stays as it is";
  // An id that matches no rider must be ignored; an exception here would fail the test.
  race().showMe("nobody");
}

// The local clock shows the time before it adds the new second, so the total runs one ahead of the
// labels: after the start and 3600 steps the display reads 01:00 and 00, but the total is 3601.
TEST_F(PkRaceTest, TheLocalClockCountsMinutesWithinTheHourAndTheMachineClockTakesOver) {
  hud().beginTimeing();
  EXPECT_EQ(text(hud().time), "00:00");
  EXPECT_EQ(text(hud().secondText), "00");
  // 3599 steps after the start bring the display to 59 min 59 s, one step before the minutes wrap
  // and the hour goes up.
  for (int k = 1; k < 3600; ++k) hud().changeTime();
  EXPECT_EQ(text(hud().time), "00:59");
  EXPECT_EQ(text(hud().secondText), "59");
  hud().changeTime();
  EXPECT_EQ(text(hud().time), "01:00");
  EXPECT_EQ(text(hud().secondText), "00");
  EXPECT_EQ(hud().totalSecond, 3601);
  for (const auto& [seconds, time, second] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"600", "00:10", "00"}, {"3599", "00:59", "59"}, {"3725", "01:02", "05"}}) {
    hud().formatTime(seconds);
    EXPECT_EQ(text(hud().time), time) << seconds;
    EXPECT_EQ(text(hud().secondText), second) << seconds;
  }
  EXPECT_EQ(hud().HourPart, 1) << "the machine clock leaves the local parts alone";
  // The machine's seconds must be a whole number; other text raises an exception instead of
  // showing a cut-off time.
  EXPECT_THROW(hud().formatTime("12.5"), std::exception);
}

TEST_F(PkRaceTest, EachFrameTurnsARiderHalfwayAroundFromItsHeadingAndLevelsIt) {
  riders({member("me", false)});
  module->frame();
  pkBikeManCtrl& me = rider("me");
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  // The angles lie on both sides of 0° and ±180°, where a heading wraps round. For 30° the result
  // is −150°, so the rider must face x = −0.5 and z ≈ −0.87.
  for (float degrees : {0.0f, 30.0f, 90.0f, 179.0f, 180.0f, -45.0f, -179.5f, 270.0f}) {
    // The extra pitch of 0.3 rad is there to be removed: without it the check that the rider ends
    // up level would pass even if update() left the tilt alone.
    const glm::quat pitched = glm::angleAxis(glm::radians(degrees), up) * glm::angleAxis(0.3f, glm::vec3(1, 0, 0));
    me.object().localRotation = pitched;
    me.update();
    const glm::vec3 facing = me.object().localRotation * glm::vec3(0, 0, 1);
    const float expected = glm::radians(degrees - 180.0f);
    EXPECT_NEAR(facing.x, std::sin(expected), 1e-4f) << degrees;
    EXPECT_NEAR(facing.z, std::cos(expected), 1e-4f) << degrees;
    EXPECT_NEAR(facing.y, 0.0f, 1e-5f) << degrees << ": (0, y − 180°, 0) has no pitch";
  }
  // Riding, the rider's model (built facing away from its +z) looks along its lane.
  startNow();
  me.setSpeed(10.0f, 10.0f);
  runFor(2.0);
  const glm::vec3 lane = follower("me").route()->directionAt(follower("me").routePosition());
  // Two half turns in a row would cancel out, so the heading has to be set afresh along the lane
  // between frames. A dot product of −1 means the rider's +z points straight back along the lane.
  EXPECT_NEAR(glm::dot(me.object().forward(), lane), -1.0f, 1e-3f);
}

// Unlike the HUD clock, this format has no hours: 7265 s is 121 min and 5 s and stays 121:05. The
// function is static, so no scene has to be opened.
TEST(PkFormatSecond, MinutesAreNotWrappedAtTheHour) {
  for (const auto& [seconds, shown] : std::vector<std::pair<int, const char*>>{
           {0, "00:00"}, {59, "00:59"}, {600, "10:00"}, {7265, "121:05"}, {65, "01:05"}})
    EXPECT_EQ(pkInit::formatSecond(seconds), shown) << seconds;
}

TEST_F(PkRaceTest, BackToTheLobbyClosesTheConnectionAndTheLobbyConnectsAgain) {
  riders({member("me", false)});
  startNow();
  find("UIElements/backToLobby")->getComponent<rs::Button>()->click();
  // A second click before the scene has changed must have no further effect; the single
  // "loadingScene" counted at the end shows that the way back was started once.
  find("UIElements/backToLobby")->getComponent<rs::Button>()->click();
  EXPECT_FALSE(RaceSocketCtrl::Instance->socketIO.connected());
  EXPECT_EQ(ConfigP::loadSceneName, "Lobby");
  ASSERT_TRUE(pump([&] { return activeScene() == "Lobby"; }, 10));
  // The lobby has to open a connection of its own, since the race's was closed by the button. The
  // room then counts one ended connection, the one that lobby and race had shared.
  ASSERT_TRUE(pump([] { return RaceSocketCtrl::Instance->socketIO.connected(); }));
  EXPECT_EQ(room.finished(), 1) << "one connection ended, a new one is open";
  EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "loadingScene"), 1);
}

}  // namespace
}  // namespace pk::test
