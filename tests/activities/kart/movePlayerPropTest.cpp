// The race's readings: counted only while it runs, what each field sets, and speeds and times out of range.
#include <gtest/gtest.h>

#include "KartSceneFixture.h"
#include "kits/overlay/MusicManager.h"
#include "platform/ui/Animator.h"

namespace kart::test {
namespace {

class movePlayerPropTest : public KartSceneFixture {};

TEST_F(movePlayerPropTest, ReadingsDuringTheCountdownOrAfterTheFinishChangeNothing) {
  open(0);
  reading(record("30", "0.40", "130"));
  EXPECT_EQ(user().speed, 0.0f);
  EXPECT_EQ(text(hud().cadence), "0");
  EXPECT_EQ(hud().playerSpeed, "");
  EXPECT_EQ(hud().maxHeart, 0);

  runUntil(openedAt + kCountdown + 0.05);
  reading(record("30", "0.40", "130"));
  EXPECT_EQ(user().speed, 30.0f);

  teleport(user(), game().pathLen + 11.0f);
  module->frame();
  ASSERT_TRUE(game().gameIsEnd);
  reading(record("25", "0.90", "150"));
  EXPECT_EQ(hud().playerSpeed, "30");
  EXPECT_EQ(hud().distance, "0.40");
  EXPECT_EQ(hud().maxHeart, 130);
}

TEST_F(movePlayerPropTest, EachFieldGoesToTheHudOrTheKartAndShortRecordsAreIgnored) {
  openAndStart(0);
  reading("31.5,20.2,1.25,70,141,0,512,0,12,35");
  EXPECT_EQ(hud().playerSpeed, "31.5");
  EXPECT_EQ(hud().distance, "1.25");
  EXPECT_EQ(text(hud().cadence), "70");
  EXPECT_EQ(text(hud().calorie), "20.2");
  EXPECT_EQ(hud().Turns, "512");
  EXPECT_EQ(text(hud().heartRateValue), "141");
  EXPECT_TRUE(shown(hud().heartRate));
  EXPECT_EQ(hud().maxHeart, 141);
  // Unscaled, and on the user's character too.
  EXPECT_EQ(user().speed, 31.5f);
  EXPECT_EQ(user().object().child(1)->getComponent<rs::Animator>()->getFloat("Speed"), 31.5f);
  // The resistance display of the music overlay.
  EXPECT_EQ(MusicManager::Instance->dragValue->text, "35");

  reading("20,1,2,3,4,0,6,0,0");
  EXPECT_EQ(hud().playerSpeed, "31.5");
  EXPECT_EQ(user().speed, 31.5f);

  // A heart rate of 0 hides the display and keeps the maximum.
  reading(record("25", "1.30", "0"));
  EXPECT_FALSE(shown(hud().heartRate));
  EXPECT_EQ(hud().maxHeart, 141);
  reading(record("25", "1.30", "120"));
  EXPECT_EQ(hud().maxHeart, 141);
}

TEST_F(movePlayerPropTest, TheUnitFlagSwitchesTheSharedUnitsWithoutLabels) {
  openAndStart(0);
  struct Case {
    const char* flag;
    const char* watchType;
  };
  for (const Case c : {Case{"1", "1"}, Case{"20", "1"}, Case{"0", "0"}, Case{"x", "0"}}) {
    reading(record("20", "0.1", "120", "0", c.flag));
    EXPECT_EQ(ConfigP::watchType, c.watchType) << c.flag;
  }
}

TEST_F(movePlayerPropTest, SpeedsOutOfRangeRideAtZeroOrTheCeilingAndOnesThatAreNotNumbersEndTheRecord) {
  openAndStart(0);
  reading(record("20"));
  struct Case {
    const char* speed;
    float kart;
    bool failure;
  };
  for (const Case c : {Case{"-5", 0.0f, false}, Case{"1000000", 40.0f, false}, Case{"NaN", 40.0f, true},
                       Case{"inf", 40.0f, true}, Case{"1e39", 40.0f, true}, Case{"fast", 40.0f, true}}) {
    SCOPED_TRACE(c.speed);
    logLines.clear();
    hud().timeText->text.clear();
    const float before = user().moveLen;
    call("AppToScene", "obtainBleData", std::string(c.speed) + ",9.9,0.7,77,125,0,300,42,0,0");
    module->frame();
    EXPECT_EQ(user().speed, c.kart);
    // One frame at the ceiling at most: no reading carries the kart round the track.
    EXPECT_LE(user().moveLen - before, 40.0f * 0.02f + 1e-3f);
    EXPECT_EQ(logged("Input string was not in a correct format"), c.failure);
    // The texts before the speed are set either way; the machine's clock after it only when it parsed.
    EXPECT_EQ(text(hud().cadence), "77");
    EXPECT_EQ(text(hud().timeText) == "0:42", !c.failure);
    reading(record("40"));
  }
}

TEST_F(movePlayerPropTest, TheMachinesSecondsStopTheLocalClockForGood) {
  openAndStart(0);
  runFor(3.0);
  EXPECT_EQ(text(hud().timeText), "00:03");
  reading(record("20", "0.2", "120", "75"));
  EXPECT_EQ(text(hud().timeText), "1:15");
  EXPECT_EQ(hud().totalSecond, 75);
  runFor(3.0);
  EXPECT_EQ(text(hud().timeText), "1:15");
  reading(record("20", "0.2", "120", "0"));
  runFor(2.0);
  EXPECT_EQ(text(hud().timeText), "1:15");
  reading(record("20", "0.2", "120", "3958"));
  EXPECT_EQ(text(hud().timeText), "65:58");
  // A time written with decimals counts its whole seconds.
  reading(record("20", "0.2", "120", "75.0"));
  EXPECT_EQ(text(hud().timeText), "1:15");
  EXPECT_EQ(hud().totalSecond, 75);
  reading(record("20", "0.2", "120", "3958.7"));
  EXPECT_EQ(text(hud().timeText), "65:58");
  logLines.clear();
  reading(record("20", "0.2", "120", "12:5"));
  EXPECT_TRUE(logged("Input string was not in a correct format"));
  EXPECT_EQ(text(hud().timeText), "65:58");
  reading(record("20", "0.2", "120", "-3.5"));
  EXPECT_TRUE(logged("machine time refused"));
  EXPECT_EQ(text(hud().timeText), "65:58");
}

}  // namespace
}  // namespace kart::test
