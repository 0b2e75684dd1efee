// The free ride HUD through whole rides: live values and units, both clocks, the exit rule with the record panel and
// the upload, the view table, the tap toggle, the chat switch, and the room's connection at the end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "FreeRideFixture.h"
#include "kits/overlay/MusicManager.h"
#include "platform/core/Input.h"
#include "support/ScriptedRoom.h"

namespace freeride::test {
namespace {

using ::testing::ElementsAre;
using rs::test::ScriptedRoom;

// Drives the HUD the way a ride does, with machine readings, clock times, taps and button clicks,
// and then checks the widgets, the captured uploads and the peer's view of the connection.
class FreeMotionUICtrlTest : public FreeRideFixture {
 protected:
  void ride(const std::string& scene = "bikeRoom", int gameModel = 0) { rideWithPeer(scene, gameModel); }
  // Looks at the whole chain of parents, so an object counts as hidden when its panel is hidden.
  // An empty reference counts as hidden too.
  bool shown(const rs::ObjectRef& object) const { return object && object->activeInHierarchy(); }
  // Waits up to 3 s because the peer learns of the closing over a real connection, some time after
  // the HUD has acted.
  bool roomClosed() {
    return pump([&] { return !room->frames(0, "<closed>").empty(); }, 3);
  }

};

TEST_F(FreeMotionUICtrlTest, ReadingsFillTheLiveValuesAndSwitchTheUnits) {
  ride();
  // The fields used here are, in order, speed, calories, distance, cadence, heart rate, unit (1
  // for miles), turns and machine time; a record has ten. A heart rate of 0 keeps its display
  // hidden.
  reading("21.50,33,1.25,78,0,0,9,0,0,0");
  EXPECT_EQ(text(hud().playerSpeed), "21.5") << "the speed as a number in its shortest form";
  EXPECT_EQ(text(hud().calorie), "33");
  EXPECT_EQ(text(hud().distance), "1.25") << "the distance as received";
  EXPECT_EQ(text(hud().Cadence), "78");
  EXPECT_FALSE(shown(hud().heartRate));
  EXPECT_EQ(hud().Turns, "9");
  EXPECT_FLOAT_EQ(speedOf(user()), 21.5f * 0.45f);
  EXPECT_FLOAT_EQ(animatedSpeedOf(user()), 21.5f * 0.45f);

  reading("0,34,1.3,0,131,1,10,0,0,0");
  EXPECT_TRUE(shown(hud().heartRate));
  EXPECT_EQ(text(hud().heartRateValue), "131");
  EXPECT_EQ(hud().maxHeart, 131);
  EXPECT_EQ(ConfigP::watchType, "1");
  for (const auto* label : {&hud().kmhUnit, &hud().endKmhUnit}) EXPECT_EQ(text(*label), "Mph");
  for (const auto* label : {&hud().kmUnit, &hud().endKmUnit}) EXPECT_EQ(text(*label), "Miles");
  EXPECT_EQ(speedOf(user()), 0.0f);
  EXPECT_EQ(animatedSpeedOf(user()), 0.0f);

  // Records the handler cannot take change nothing; one whose heart rate is no number stops before the rider.
  reading("30,1,1,1,0,0,0");
  // The record above has only seven fields and this one a speed that is no number. Both are
  // dropped whole, so the calories stay at 34.
  reading("fast,1,1,1,0,0,0,0,0,0");
  EXPECT_EQ(text(hud().calorie), "34");
  // The fields are taken in order: the calories are already shown as 40 when the heart rate "x"
  // stops the handling, so the speed of 30 never reaches the rider, which stays at 0.
  reading("30,40,1.4,90,x,0,10,0,0,0");
  EXPECT_EQ(text(hud().calorie), "40");
  EXPECT_EQ(speedOf(user()), 0.0f);
  RaceConfig::raceIsStart = false;
  reading("30,50,1.5,90,0,0,10,0,0,0");
  EXPECT_EQ(text(hud().calorie), "40") << "ignored while the race is not on";
  // The flag is static and outlives this ride's objects, so it is put back for whatever runs next.
  RaceConfig::raceIsStart = true;
}

TEST_F(FreeMotionUICtrlTest, TheLocalClockShowsEachStepAtOnceAndTheMachineClockTakesOver) {
  ride();
  runUntil(startedAt + FreeMotionUICtrl::kFirstStep + 0.02);
  EXPECT_EQ(text(hud().time), "00:00");
  EXPECT_EQ(text(hud().secondTime), "01") << "the first step, 0.1 s after the start, shows 01";
  // Sets the clock one second before the hour, so that a single step must carry through both
  // seconds and minutes: 3599 + 1 = 3600, shown as 01:00 and 00.
  hud().formatTime("3599");
  hud().changeTime();
  EXPECT_EQ(text(hud().time), "01:00");
  EXPECT_EQ(text(hud().secondTime), "00");
  EXPECT_EQ(hud().hour, 1);

  hud().formatTime("");
  hud().formatTime("1a");
  EXPECT_TRUE(logged("输入的秒数为空"));
  EXPECT_TRUE(logged("无法将 1a 转换为整数"));
  EXPECT_EQ(hud().timeSpend, 3600) << "neither changes the clock";

  // The eighth field is the machine time: 3725 = 1 × 3600 + 2 × 60 + 5. From then on the local
  // clock must stop, or the 3 s that follow would bring it to 3728.
  reading("20,10,3.5,80,0,0,5,3725,0,0");
  EXPECT_EQ(text(hud().time), "01:02");
  EXPECT_EQ(text(hud().secondTime), "05");
  runFor(3.0);
  EXPECT_EQ(hud().timeSpend, 3725) << "the local clock has stopped";
  hud().exitRace();
  // 3.5 over 1 h 2 min 5 s.
  EXPECT_EQ(text(hud().recordSpeed), "3.38");
  EXPECT_EQ(text(hud().recordTime), "01:02");
}

TEST_F(FreeMotionUICtrlTest, AnExitBelowHalfAUnitShowsTheRecordPanelAndUploadsNothing) {
  ride();
  // Just under the limit of 0.5, while the next test rides exactly 0.5; together they pin the
  // limit as inclusive.
  reading("20,10,0.49,80,0,0,5,0,0,0");
  hud().showExitGame();
  EXPECT_EQ(text(hud().toastTitle), "不足500M，不保存当前记录");
  EXPECT_TRUE(shown(hud().exitGameToast));
  ASSERT_TRUE(rs::SceneObject::find("exitRace"));
  // Clicks the real button instead of calling exitRace, so the scene's wiring is tested along with
  // the exit.
  rs::SceneObject::find("exitRace")->getComponent<rs::Button>()->click();
  EXPECT_TRUE(shown(hud().endRecordPanel));
  EXPECT_FALSE(shown(hud().UiPanel));
  EXPECT_FALSE(shown(hud().exitGameToast));
  EXPECT_EQ(text(hud().recordDistance), "0.49");
  EXPECT_EQ(text(hud().recordNickName), "骑手甲");
  EXPECT_THAT(pictures, ::testing::Contains("http://pictures.test/me.jpg?imageMogr2/format/jpg/quality/40"));
  // Gives a late upload time to show up before the list is checked for being empty.
  runFor(1.0);
  EXPECT_TRUE(uploads.empty());
  EXPECT_TRUE(roomClosed()) << "the exit closes the room's connection";
}

TEST_F(FreeMotionUICtrlTest, AnExitFromHalfAUnitUploadsOnceWithTheRoomsValues) {
  ride("boatRoom", 1);
  // Lets the pace sample at 10 s be taken before any reading has arrived, which is why the
  // uploaded list is a single "0".
  runUntil(startedAt + 10.5);
  // The 0.5 here is in miles. The limit is compared in the user's own unit, and only the upload
  // converts: 0.5 / 0.621 = 0.805, rounded to 0.81.
  reading("12,44,0.5,24,96,1,17,0,0,0");
  hud().showExitGame();
  EXPECT_EQ(text(hud().toastTitle), "是否退出当前训练");
  hud().exitRace();
  hud().exitRace();
  ASSERT_EQ(uploads.size(), 1u) << "a second exit uploads nothing";
  const SportRecord& r = uploads.front();
  EXPECT_EQ(r.startTime, hud().StartTime);
  EXPECT_EQ(r.sumMileage, "0.81") << "miles go up as kilometres: 0.5 / 0.621";
  EXPECT_EQ(r.sumCalorie, "44");
  EXPECT_EQ(r.deviceType, "2") << "the rowing room";
  EXPECT_EQ(r.sumDuration, std::to_string(hud().timeSpend));
  EXPECT_EQ(r.turns, "17");
  EXPECT_EQ(r.maxHeart, 96);
  EXPECT_EQ(r.paceList, "0") << "one sample at 10 s, before the reading";
  EXPECT_TRUE(hud().isUpData);
  EXPECT_TRUE(roomClosed());
}

TEST_F(FreeMotionUICtrlTest, TheAverageSpeedWithNoTimePassedIsZero) {
  ride();
  // Without this the local clock would have counted some time already. At zero seconds the average
  // would divide by zero, so the HUD must show 0, and the 0.7 ridden is still uploaded.
  hud().cancelTime();
  hud().formatTime("0");
  reading("20,10,0.7,80,0,0,5,0,0,0");
  hud().exitRace();
  EXPECT_EQ(text(hud().recordSpeed), "0");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads.front().sumDuration, "0");
}

TEST_F(FreeMotionUICtrlTest, TheViewFollowsTheTableOfEachModelKind) {
  // `one` and `zero` are the camera's places in view 1 and view 0, each with its heading in
  // degrees. A ride starts in view 0, and changeAngle switches between the two.
  struct Case {
    const char* scene;
    int model;
    glm::vec3 one, zero;
    float oneHeading, zeroHeading;
  };
  const Case cases[] = {
      {"bikeRoom", 0, {0, 1.46f, -1}, {-0.05f, 2.18f, 4.77f}, 180, 180},
      {"boatRoom", 1, {-0.031f, 0.48f, 0.04f}, {0, 0.989f, 5.83f}, 0, 180},
      {"bikeRoom", 2, {-0.08f, 1.46f, 0.73f}, {0, 2.8f, -5.8f}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ride(c.scene, c.model);
    rs::SceneObject* camera = user().findChild("Camera");
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->tag, "MainCamera");
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_EQ(camera->localPosition, c.zero) << "the rider starts in view 0";
    hud().changeAngle();
    EXPECT_EQ(hud().cameraType, "1");
    EXPECT_EQ(camera->localPosition, c.one);
    // glm::angle gives the size of the rotation without its axis, which is enough to tell facing
    // forward (0) from facing back (180).
    EXPECT_NEAR(glm::angle(camera->localRotation), glm::radians(c.oneHeading), 0.01f);
    hud().changeAngle();
    EXPECT_EQ(camera->localPosition, c.zero);
    EXPECT_NEAR(glm::angle(camera->localRotation), glm::radians(c.zeroHeading), 0.01f);
    // Ends this ride's module so that the next case starts a fresh one with its own scene and
    // model kind.
    stop();
    dataDir.clear();
  }
}

TEST_F(FreeMotionUICtrlTest, ATapOnTheViewHidesAndShowsTheSidePanelsAndTheChatSwitchShowsItsState) {
  ride();
  MusicManager* music = MusicManager::Instance.get();
  ASSERT_TRUE(music);
  ASSERT_TRUE(shown(hud().rankPanel));
  // A tap is only noted here; the HUD reacts to it in the next frame.
  rs::Input::tap();
  module->frame();
  EXPECT_FALSE(shown(hud().rankPanel));
  EXPECT_FALSE(shown(hud().changeAngleBtn));
  EXPECT_FALSE(hud().bleStateBtn->object().activeSelf());
  // The music button belongs to another component, so this checks that the HUD's toggle reaches
  // beyond its own panels.
  EXPECT_FALSE(music->nextBtn->activeSelf());
  rs::Input::tap();
  module->frame();
  EXPECT_TRUE(shown(hud().rankPanel));
  EXPECT_TRUE(shown(hud().changeAngleBtn));
  EXPECT_TRUE(music->nextBtn->activeSelf());

  EXPECT_EQ(hud().dmBtn->sprite, hud().dmOpenSprite);
  rs::SceneObject::find("dmBtn")->getComponent<rs::Button>()->click();
  EXPECT_TRUE(hud().dmIsClosed);
  EXPECT_EQ(hud().dmBtn->sprite, hud().dmCloseSprite);
  // The switch is flipped once through its button and once by a direct call; the second flip must
  // bring back the open picture.
  hud().tagDmBtn();
  EXPECT_EQ(hud().dmBtn->sprite, hud().dmOpenSprite);
  EXPECT_EQ(hud().bleStateBtn->sprite, hud().disble);
  call("AppToScene", "obtainBleState", "true");
  module->frame();
  EXPECT_EQ(hud().bleStateBtn->sprite, hud().abdle) << "the host reported the machine connected";
}

TEST_F(FreeMotionUICtrlTest, GoingBackClosesTheRoomAndTellsTheHost) {
  ride();
  // The way back to the lobby sits on the record panel, so the ride has to be ended before the
  // button is looked up.
  hud().exitRace();
  rs::SceneObject* back = rs::SceneObject::find("goBackToLobby");
  ASSERT_NE(back, nullptr) << "the record panel's way out";
  back->getComponent<rs::Button>()->click();
  module->frame();
  EXPECT_EQ(timesOf("backToApp").size(), 1u);
  EXPECT_TRUE(roomClosed());
}

}  // namespace
}  // namespace freeride::test
