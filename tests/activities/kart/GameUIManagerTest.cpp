// The race HUD: its two clocks, the samples, steering, the place, the weapon picture, the notices and popups, and
// the result with its upload.
#include <gtest/gtest.h>

#include "KartSceneFixture.h"
#include "bridge/SportDataUploader.h"
#include "bridge/WorkoutCheckpointStore.h"

namespace kart::test {
namespace {

// These tests play the race in frames of a whole module, send equipment readings as the app does,
// and compare what the HUD's widgets and fields hold afterwards. A test that uses the scene opens
// it first, because hud(), user() and game() dereference instances that belong to the race scene.
// Readings feed the samples and the result, while the race's own clock decides when samples are
// taken and how long the race lasted. A race ends in one of two ways, a finish that uploads one
// record or an exit that uploads none, and both leave no checkpoint behind.
class GameUIManagerTest : public KartSceneFixture {
 protected:
  // A missing store counts as zero, so a test that wants to see a checkpoint go must first see it
  // there.
  static std::size_t checkpoints() {
    return SportDataUploader::checkpoints() ? SportDataUploader::checkpoints()->count() : 0;
  }
};

TEST(GameUIManagerMinutes, TheMinuteTextIsTwoDigitsBelowAHundredAndTheMinuteOfTheHourFromThenOn) {
  struct Case {
    int minutes;
    const char* text;
  };
  // From 100 on the text is minutes modulo 60: 125 - 120 = 5 gives "05", and both 100 and 160 give
  // "40".
  for (const Case c : {Case{0, "00"}, Case{7, "07"}, Case{42, "42"}, Case{99, "99"}, Case{100, "40"},
                       Case{125, "05"}, Case{160, "40"}})
    EXPECT_EQ(GameUIManager::minuteText(c.minutes), c.text) << c.minutes;
}

TEST_F(GameUIManagerTest, TheLocalClockShowsTheStepBeforeAndRollsMinutesButNoHours) {
  openAndStart(0);
  GameUIManager& h = hud();
  h.cancelTime();
  // A fresh session puts the counted seconds back to zero; the two text parts are kept apart from
  // it and are reset by hand. No frames run from here on, so each changeTime call is one step of
  // the clock.
  h.session = WorkoutSession{};
  h.minPart = h.secondPart = "00";
  // A step writes the text first and counts afterwards: call 1 shows 00:00, call 60 shows 00:59
  // and call 61 shows 01:00. The 76 calls up to the check of totalSecond end on 01:15.
  for (int i = 0; i < 60; ++i) h.changeTime();
  EXPECT_EQ(text(h.timeText), "00:59");
  h.changeTime();
  EXPECT_EQ(text(h.timeText), "01:00");
  for (int i = 0; i < 15; ++i) h.changeTime();
  EXPECT_EQ(text(h.timeText), "01:15");
  EXPECT_EQ(h.totalSecond, 76);

  // A hundred minutes in: the minute text is the minute of the hour.
  h.MinPart = 99;
  // The numbers and their texts are separate fields and must be set together: the next step shows
  // the texts as they stand, then counts from the numbers to make the new texts.
  h.SecondPart = 59;
  h.minPart = "99";
  h.secondPart = "59";
  h.changeTime();
  EXPECT_EQ(text(h.timeText), "99:59");
  h.changeTime();
  EXPECT_EQ(text(h.timeText), "40:00");
  EXPECT_EQ(h.MinPart, 100);

  // The machine's 75 seconds, in plain numbers.
  h.formatTime("75");
  // 75 is 1 x 60 + 15; the minute gets no leading zero here, and the local clock's own minute text
  // stays as it was.
  EXPECT_EQ(text(h.timeText), "1:15");
  EXPECT_EQ(h.minPart, "40");
}

TEST_F(GameUIManagerTest, SamplesEveryTenSecondsTakeTheSpeedTextAsReceived) {
  openAndStart(0);
  const double start = now();
  // Reading s arrives just after second s - 1 and stands until second s, so the sampled value
  // tells which second was sampled. The third sample would fall 29 s after the start, beyond this
  // loop.
  for (int s = 1; s <= 21; ++s) {
    reading(record(std::to_string(20 + s) + ".5", "0.1", std::to_string(100 + s)));
    runUntil(start + s);
  }
  // The local clock's tenth step is 9 s after the start: the reading of second 9 is shown then.
  ASSERT_EQ(hud().PaceList.size(), 2u);
  // Reading 9 carries 20 + 9 and ".5", reading 19 carries 20 + 19 and ".5"; the samples are the
  // same strings, not numbers formatted again.
  EXPECT_EQ(hud().PaceList, (std::vector<std::string>{"29.5", "39.5"}));
  EXPECT_EQ(hud().HeartList, (std::vector<std::string>{"109", "119"}));
  EXPECT_EQ(hud().RpmList, (std::vector<std::string>{"66", "66"}));
}

TEST_F(GameUIManagerTest, SteeringFollowsTheLastButtonPressedAndTheRaceButtonsWaitForTheStart) {
  open(0);
  // Shown before the start, as a user could see them if they were: they still do nothing.
  hud().GameStartUI->setActive(true);
  rs::SceneObject& left = *rs::SceneObject::find("LeftButton");
  rs::SceneObject& right = *rs::SceneObject::find("RightButton");
  // The event goes to every component of the button, so the test need not know which one handles
  // it.
  const auto press = [](rs::SceneObject& button) {
    for (const auto& c : button.components()) c->onPointerDown();
  };
  const auto release = [](rs::SceneObject& button) {
    for (const auto& c : button.components()) c->onPointerUp();
  };
  press(left);
  module->frame();
  EXPECT_FALSE(hud().isLeft);
  EXPECT_FALSE(user().isTurnLeft);
  // Called directly, the HUD's handler steers even before the start, so it is the button that
  // holds the press back and not the HUD or the kart.
  hud().LeftDown();
  module->frame();
  EXPECT_TRUE(user().isTurnLeft);
  hud().LeftUp();
  module->frame();
  EXPECT_FALSE(user().isTurnLeft);

  runUntil(openedAt + kCountdown + 0.05);
  struct Step {
    rs::SceneObject* button;
    bool down;
    bool turnLeft, turnRight;
  };
  // The steps are one sequence and each starts from the state the last one left. Releasing right
  // while left is still down gives straight ahead, not left again. The last step leaves left
  // pressed for the check of the lanes below.
  for (const Step s : {Step{&left, true, true, false}, Step{&right, true, false, true},
                       Step{&right, false, false, false}, Step{&left, false, false, false},
                       Step{&right, true, false, true}, Step{&left, true, true, false}}) {
    if (s.down) press(*s.button);
    else release(*s.button);
    module->frame();
    EXPECT_EQ(user().isTurnLeft, s.turnLeft);
    EXPECT_EQ(user().isTurnRight, s.turnRight);
  }
  // Held left for a second: the kart moves toward the left lanes.
  const float from = user().xOffset;
  runFor(1.0);
  EXPECT_GT(user().xOffset, from + 3.0f);
}

TEST_F(GameUIManagerTest, ThePlaceCountsTheComputerKartsAheadAndThePictureShowsTheWeaponHeld) {
  openAndStart(1);
  clearBoxes();
  // With a speed of 0 the user's kart stays where it is put, and the boxes are gone so that none
  // can change the weapon held.
  reading(record("0"));
  teleport(user(), 1000.0f);
  teleport(opponent(0), 1100.0f);
  teleport(opponent(2), 1005.0f);
  teleport(opponent(1), 900.0f);
  teleport(opponent(3), 500.0f);
  module->frame();
  // Karts 0 and 2 are ahead at 1100 and 1005, karts 1 and 3 behind at 900 and 500: two ahead makes
  // third place.
  EXPECT_EQ(text(hud().rankText), "3");
  struct Case {
    CurrentProp prop;
    const char* picture;
  };
  // The empty hand comes last, so its picture has to replace the one for the gloves.
  for (const Case c : {Case{CurrentProp::Bomb, "FlyBomb"}, Case{CurrentProp::GreenTur, "GreenTur"},
                       Case{CurrentProp::Gloves, "Gloves"}, Case{CurrentProp::NoProp, "NullProp"}}) {
    user().curProp = c.prop;
    module->frame();
    EXPECT_EQ(hud().PropImg->sprite, c.picture);
  }
}

TEST_F(GameUIManagerTest, HitNoticesNameTheirWeaponAndTheExitPopupLeadsBackToTheAppWithoutARecord) {
  openAndStart(0);
  reading("30,12.5,0.45,66,150,1,420,0,0,0");
  // The first sample is taken 9 s after the start, and the checkpoint is kept from then on; 11 s
  // leaves room for it.
  runFor(11.0);
  ASSERT_NE(hud().session.checkpointId(), 0) << "the race keeps a checkpoint from its first sample";
  ASSERT_EQ(checkpoints(), 1u);
  hud().ShowHitTipsPanel(AttackPropType::Gloves);
  const auto notices = objectsNamed("hitTipsPanel(Clone)", &hud().object());
  ASSERT_EQ(notices.size(), 1u);
  // The text says "hit, stunned for 1 second".
  EXPECT_EQ(notices[0]->findChild("HitText")->getComponent<rs::Text>()->text, "击中，眩晕1秒");
  EXPECT_EQ(notices[0]->findChild("PropSprite")->getComponent<rs::Image>()->sprite, "Gloves");

  hud().ExitTips();
  auto popups = objectsNamed("backTips(Clone)", &hud().object());
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->localScale, glm::vec3(0.5f));
  EXPECT_NE(popups[0]->getComponent<rs::Popup>(), nullptr);
  popups[0]->findChild("closeTips")->getComponent<rs::Button>()->click();
  module->frame();
  EXPECT_TRUE(objectsNamed("backTips(Clone)", &hud().object()).empty());
  EXPECT_TRUE(uploads.empty());

  hud().ExitTips();
  // The first popup is gone, so the list is fetched again; the old pointers must not be used.
  popups = objectsNamed("backTips(Clone)", &hud().object());
  popups[0]->findChild("goBackToApp")->getComponent<rs::Button>()->click();
  runFor(0.1);
  EXPECT_EQ(timesOf("backToApp").size(), 1u);
  EXPECT_TRUE(uploads.empty());
  // A checkpoint left behind would be uploaded as a recovered race at the next start.
  EXPECT_EQ(checkpoints(), 0u) << "leaving the race ends the workout without a record";
}

TEST_F(GameUIManagerTest, TheFinishShowsTheResultOnceAndUploadsWhateverTheDistanceInTheReadingsOwnUnit) {
  ConfigP::deviceType = "bike";
  openAndStart(0);
  reading("30,12.5,0.45,66,150,1,420,0,0,0");
  runFor(3.0);
  // The heart rate falls from 150 to 140 while the other totals rise, so the upload can tell a
  // highest value (150) from a last one (0.47, 14.0, 460).
  reading("32,14.0,0.47,70,140,1,460,0,0,0");
  teleport(user(), game().pathLen + 10.5f);
  module->frame();
  module->frame();
  EXPECT_TRUE(game().gameIsEnd);
  EXPECT_FALSE(game().gameIsStart);
  ASSERT_TRUE(shown(hud().resultPopup));
  module->frame();
  rs::SceneObject& popup = *hud().resultPopup;
  EXPECT_NE(popup.getComponent<rs::Popup>(), nullptr);
  // The label says Km even though the unit flag of these readings is 1; the number is the
  // reading's own.
  EXPECT_EQ(popup.findChild("Distance")->getComponent<rs::Text>()->text, "0.47  Km");
  EXPECT_EQ(popup.findChild("Calorie")->getComponent<rs::Text>()->text, "14.0  Kcal");
  EXPECT_EQ(popup.findChild("SpendTime")->getComponent<rs::Text>()->text, text(hud().timeText));

  ASSERT_EQ(uploads.size(), 1u);
  const SportRecord& r = uploads[0];
  EXPECT_EQ(r.startTime, hud().StartTime);
  EXPECT_EQ(r.sumMileage, "0.47");  // miles as received: no conversion
  EXPECT_EQ(r.sumCalorie, "14.0");
  EXPECT_EQ(r.deviceType, "bike");
  // The readings report 0 seconds throughout, so the duration can only come from the HUD's own
  // count.
  EXPECT_EQ(r.sumDuration, std::to_string(hud().totalSecond));
  EXPECT_EQ(r.turns, "460");
  EXPECT_EQ(r.maxHeart, 150);
  // The clock stopped at the finish, and nothing happens twice.
  const std::string stopped = text(hud().timeText);
  runFor(3.0);
  EXPECT_EQ(text(hud().timeText), stopped);
  EXPECT_EQ(uploads.size(), 1u);
  EXPECT_EQ(objectsNamed("resultPanle(Clone)", &hud().object()).size(), 1u);
  EXPECT_EQ(checkpoints(), 0u) << "the record took the checkpoint's place";
}

}  // namespace
}  // namespace kart::test
