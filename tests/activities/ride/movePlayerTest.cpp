/*
 * Feeds comma-separated readings of ten fields into the ride scene and checks what reaches the
 * HUD, the resistance panels, the rider's speed and the ranking. Apart from the countdown test
 * itself, the tests in the first suite take the ride past its countdown before sending records,
 * because earlier readings are dropped. What a record leaves alone keeps its previous value on the
 * HUD, so the order of the records within a test matters. The ranking suite sets speeds directly
 * instead, which gives the summed distances known ratios and brings the last lap on quickly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RideSceneFixture.h"
#include "bridge/ConfigP.h"
#include "kits/overlay/MusicManager.h"
#include "platform/core/Component.h"

namespace {

using ride::test::RideSceneFixture;

// A good reading: 20 km/h, metric, no machine clock, no resistance.
constexpr const char* kGood = "20,12,0.21,62,96,0,140,0,0,0";

class movePlayerReadings : public RideSceneFixture {};

TEST_F(movePlayerReadings, AreIgnoredUntilTheCountdownHasStartedTheRide) {
  // Opening without beginning leaves the countdown running, so this otherwise good record comes
  // too early and must not even show the resistance panel.
  open("bike1");
  reading("20,12,0.21,62,96,0,140,0,14,40");
  EXPECT_FALSE(mover().isStart);
  EXPECT_EQ(speedOf(user()), 0.0f);
  EXPECT_EQ(hud().Turns, "");
  EXPECT_FALSE(MusicManager::Instance->dragPanel->activeSelf());
  EXPECT_TRUE(timesOf("gameBegin").empty());

  // The extra 0.05 s lets the begin event arrive; it must have come once, within 0.02 s of the
  // countdown's end.
  runUntil(openedAt + kCountdown + 0.05);
  ASSERT_EQ(timesOf("gameBegin").size(), 1u);
  EXPECT_NEAR(timesOf("gameBegin")[0] - openedAt, kCountdown, 0.02);
  EXPECT_TRUE(mover().isStart);
}

TEST_F(movePlayerReadings, AGoodReadingFillsTheHudAndDrivesTheRiderAtSpeedTimesCoefficient) {
  openAndBegin("bike1");
  reading("20,12,0.21,62,96,0,140,0,14,40");
  MainCanvas& h = hud();
  EXPECT_EQ(text(h.playerSpeed), "20");
  EXPECT_EQ(text(h.distance), "0.21");
  EXPECT_EQ(text(h.cadence), "62");
  EXPECT_EQ(text(h.calorie), "12");
  EXPECT_EQ(text(h.heartRateValue), "96");
  EXPECT_EQ(h.Turns, "140");
  EXPECT_EQ(h.maxHeart, 96);
  EXPECT_EQ(text(h.kmhUnit), "Km/h");
  EXPECT_EQ(text(h.kmUnit), "Km");
  EXPECT_EQ(ConfigP::watchType, "0");
  // The reading's 20 times the coefficient 0.45 gives 9; in the same way 30 gives 13.5 below.
  EXPECT_FLOAT_EQ(speedOf(user()), 9.0f);
  EXPECT_FLOAT_EQ(animatedSpeedOf(user()), 9.0f);
  EXPECT_TRUE(MusicManager::Instance->dragPanel->activeSelf());
  EXPECT_TRUE(MusicManager::Instance->dragCtrlPanel->activeSelf());
  EXPECT_EQ(MusicManager::Instance->dragValue->text, "40");

  // Miles per hour move the rider as fast as the same number of km/h.
  reading("30,13,0.3,64,97,1,150,0,0,0");
  EXPECT_FLOAT_EQ(speedOf(user()), 13.5f);
  EXPECT_EQ(text(h.kmhUnit), "Mph");
  EXPECT_EQ(text(h.EndKmhUnit), "Mph");
  EXPECT_EQ(text(h.kmUnit), "Miles");
  EXPECT_EQ(text(h.endKmUnit), "Miles");
  EXPECT_EQ(ConfigP::watchType, "1");
}

TEST_F(movePlayerReadings, BadRecordsStopWhereTheyFailAndTheNextGoodOneApplies) {
  openAndBegin("bike1");
  reading(kGood);
  // Each row says what must remain after a good reading followed by the bad record, which shows
  // how far the record got before it failed.
  struct Case {
    const char* record;
    bool resistanceShown;  // the one rule applied before the speed is read
    const char* cadence;   // what the HUD shows afterwards
    const char* speedText;
    const char* heart;
    float pathSpeed;
  };
  // Fields take effect in stages: the resistance first, the cadence once the speed has parsed, and
  // the speed text, distance and path speed only after the heart rate has parsed. So the row with
  // heart rate x moves the cadence from 62 to 70 but leaves the speed at 20 and the path speed at
  // 9.
  const Case cases[] = {
      {"25,13,0.3,70,100,0,150,0,14", false, "62", "20", "96", 9.0f},      // nine fields: nothing at all
      {"", false, "62", "20", "96", 9.0f},                                    // empty
      {"fast,13,0.3,70,100,0,150,0,12,55", true, "62", "20", "96", 9.0f},  // speed not a number
      {"25,13,0.3,70,x,0,150,0,0,0", false, "70", "20", "96", 9.0f},       // heart not a number
  };
  for (const Case& c : cases) {
    MusicManager::hideResistancePanels();
    // Restores the baseline, because a failed row may have changed the cadence. Its resistance
    // fields are 0, so it does not show the panels that were just hidden.
    reading(kGood);
    reading(c.record);
    SCOPED_TRACE(c.record);
    EXPECT_EQ(MusicManager::Instance->dragPanel->activeSelf(), c.resistanceShown);
    EXPECT_FALSE(MusicManager::Instance->dragCtrlPanel->activeSelf());
    EXPECT_EQ(text(hud().cadence), c.cadence);
    EXPECT_EQ(text(hud().playerSpeed), c.speedText);
    EXPECT_EQ(text(hud().heartRateValue), c.heart);
    EXPECT_EQ(text(hud().distance), "0.21");
    EXPECT_FLOAT_EQ(speedOf(user()), c.pathSpeed);
  }
  // Still the 55 of the third row: the zero resistance fields sent since then have not overwritten
  // the text.
  EXPECT_EQ(MusicManager::Instance->dragValue->text, "55");
  reading("30,14,0.4,71,101,0,160,0,0,0");
  EXPECT_EQ(text(hud().playerSpeed), "30");
  EXPECT_FLOAT_EQ(speedOf(user()), 13.5f);
}

TEST_F(movePlayerReadings, HeartRateZeroHidesTheGroupAndTheMaximumOnlyGrows) {
  openAndBegin("bike1");
  rs::SceneObject& group = *hud().heartRate;
  reading("20,12,0.21,62,120,0,140,0,0,0");
  EXPECT_TRUE(group.activeSelf());
  EXPECT_EQ(hud().maxHeart, 120);
  // A heart rate of 0 hides the group but leaves the old 120 in its text. The next value, 100,
  // shows the group again while the maximum stays at 120.
  reading("20,12,0.22,62,0,0,141,0,0,0");
  EXPECT_FALSE(group.activeSelf());
  EXPECT_EQ(text(hud().heartRateValue), "120");
  EXPECT_EQ(hud().maxHeart, 120);
  reading("20,12,0.23,62,100,0,142,0,0,0");
  EXPECT_TRUE(group.activeSelf());
  EXPECT_EQ(text(hud().heartRateValue), "100");
  EXPECT_EQ(hud().maxHeart, 120);
  reading("20,12,0.24,62,0,0,143,0,0,0");
  EXPECT_FALSE(group.activeSelf());
}

TEST_F(movePlayerReadings, UnitFlagsOtherThanZeroAndOneLeaveTheUnitsAsTheyAre) {
  openAndBegin("bike1");
  // Starts from miles, so that a flag of 2 or an empty flag treated like 0 would be noticed as a
  // switch back to Km/h.
  reading("20,12,0.21,62,96,1,140,0,0,0");
  for (const char* record : {"20,12,0.21,62,96,2,140,0,0,0", "20,12,0.21,62,96,,140,0,0,0"}) {
    reading(record);
    EXPECT_EQ(ConfigP::watchType, "1") << record;
    EXPECT_EQ(text(hud().kmhUnit), "Mph") << record;
    EXPECT_EQ(text(hud().endKmUnit), "Miles") << record;
  }
  reading(kGood);
  EXPECT_EQ(text(hud().kmhUnit), "Km/h");
  EXPECT_EQ(text(hud().EndKmhUnit), "Km/h");
}

TEST_F(movePlayerReadings, TheMachineClockTakesOverTheWorkoutTimeForGood) {
  openAndBegin("bike1");
  reading(kGood);
  EXPECT_TRUE(hud().isInvoking("changeTime"));
  // 3958 seconds are 3600 + 5 * 60 + 58, shown as 01:05 and 58. Taking over the time also stops
  // the HUD's own timer.
  reading("20,12,0.21,62,96,0,140,3958,0,0");
  EXPECT_FALSE(hud().isInvoking("changeTime"));
  EXPECT_EQ(text(hud().time), "01:05");
  EXPECT_EQ(text(hud().secondText), "58");
  EXPECT_EQ(hud().totalSecond, 3958);
  // A machine time of 0 does not hand the clock back: the timer stays off and the seconds stand at
  // 58 until the machine sends 3959.
  reading(kGood);
  runFor(3.0);
  EXPECT_FALSE(hud().isInvoking("changeTime"));
  EXPECT_EQ(text(hud().secondText), "58");
  reading("20,12,0.21,62,96,0,140,3959,0,0");
  EXPECT_EQ(text(hud().secondText), "59");
}

// Machine seconds outside 0 to a week are not a clock: no negative time is shown or uploaded, and the largest
// integer followed by another second does not overflow.
TEST_F(movePlayerReadings, AMachineTimeOutsideAWeekLeavesTheHudsOwnClockRunning) {
  openAndBegin("bike1");
  reading("20,12,0.21,62,96,0,140,-3600,0,0");
  reading("20,12,0.6,62,96,0,140,2147483647,0,0");
  EXPECT_TRUE(hud().isInvoking("changeTime"));
  runFor(5.0);
  reading("20,12,0.61,62,96,0,140,2147483647,0,0");
  EXPECT_EQ(text(hud().time), "00:00");
  EXPECT_EQ(text(hud().secondText), "05");
  // The count runs one ahead of the display: with 05 on the HUD it already holds 6, the same
  // figure that is uploaded below.
  EXPECT_EQ(hud().totalSecond, 6);
  EXPECT_FLOAT_EQ(movePlayer::riderSpeed(user()), 20.0f * 0.45f) << "the rest of the reading applies";
  hud().exitScence();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].sumDuration, "6");
  // The short value is logged as it came, the ten digits of 2147483647 only by their length.
  EXPECT_TRUE(logged("machine time refused: -3600"));
  EXPECT_TRUE(logged("machine time refused: (10 bytes)"));
}

TEST_F(movePlayerReadings, SignalLossStopsTheRiderClosesTheSongListAndFreezesTheRide) {
  openAndBegin("bike1");
  reading(kGood);
  // The list has to be open first, or its closing by the signal loss could not be seen.
  MusicManager::Instance->onArrowClick();
  ASSERT_TRUE(MusicManager::Instance->isUpNow);
  call("movePlayer", "abortCountToScene", "whatever");
  module->frame();
  EXPECT_FALSE(MusicManager::Instance->isUpNow);
  EXPECT_EQ(speedOf(user()), 0.0f);
  EXPECT_EQ(animatedSpeedOf(user()), 0.0f);
  EXPECT_TRUE(hud().signalBreak);
  EXPECT_TRUE(hud().isEndGame);
  EXPECT_FALSE(hud().isInvoking("changeTime"));
  EXPECT_FALSE(hud().UIElements->activeSelf());

  // A record that would count during a ride; here neither the HUD nor the rider may react to it.
  reading("30,14,0.4,71,101,0,160,0,14,70");
  runFor(2.0);
  EXPECT_EQ(speedOf(user()), 0.0f);
  EXPECT_EQ(text(hud().playerSpeed), "20");
  EXPECT_EQ(text(hud().distance), "0.21");
  EXPECT_TRUE(uploads.empty());
}

// Counts the fixed steps of the engine.
class StepCounter : public rs::Component {
 public:
  int steps = 0;
  void fixedUpdate() override { ++steps; }
};

class movePlayerRanking : public RideSceneFixture {};

TEST_F(movePlayerRanking, RanksEveryEleventhFixedStepBySummedSpeedBestFirst) {
  open("bike1");
  // Ranking goes by fixed steps, and a frame may run none, so counting frames would not give the
  // exact interval.
  auto& counter = rs::SceneObject::create("stepCounter").addComponent<StepCounter>();
  module->frame();
  // Before the ride the riders keep the speeds they are given: the user 5, the others 1 to 4.
  mover().changePlayerSpeed(5.0f);
  const auto others = npcs();
  ASSERT_EQ(others.size(), 4u);
  for (std::size_t i = 0; i < others.size(); ++i) movePlayer::setRiderSpeed(*others[i], 1.0f + static_cast<float>(i));

  std::vector<int> rankSteps;
  float last = mover().selfDistance;
  while (rankSteps.size() < 6) {
    module->frame();
    // An unchanged sum means that no ranking step ran in this frame. Each ranking step adds the
    // user's speed of 5 as it is, without multiplying it by time.
    if (mover().selfDistance == last) continue;
    EXPECT_FLOAT_EQ(mover().selfDistance - last, 5.0f);
    last = mover().selfDistance;
    rankSteps.push_back(counter.steps);
  }
  // All samples must fall within the countdown, because once the ride runs the computer riders get
  // speeds of their own in place of the fixed 1 to 4.
  ASSERT_LT(now() - openedAt, kCountdown);
  for (std::size_t i = 1; i < rankSteps.size(); ++i) EXPECT_EQ(rankSteps[i] - rankSteps[i - 1], 11) << i;

  ASSERT_EQ(mover().rankingList.size(), 5u);
  EXPECT_EQ(mover().rankingList[0].player, &user());
  // The others were given 1 to 4 in order, so best first is that order reversed: place 1 is
  // others[3] with speed 4, place 4 is others[0] with speed 1.
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(mover().rankingList[i].player, others[4 - i]) << i;
  EXPECT_EQ(text(hud().firstPlayer), label(user()));
  EXPECT_EQ(text(hud().secondPlayer), label(*others[3]));
  EXPECT_EQ(text(hud().fifthPlayer), label(*others[0]));
  // The fourth computer rider gains 4 for every 5 of the user, and 4 / 5 is 0.8.
  EXPECT_NEAR(mover().npcFourDistance / mover().selfDistance, 0.8f, 1e-5f);
}

TEST_F(movePlayerRanking, TheLastLapEndsTheRideOnceWithTheFinalRanking) {
  openAndBegin("bike1");
  rs::SceneObject& rider = user();
  playCtrl& self = control(rider);
  ASSERT_EQ(self.shouldRounds, 4);
  const double lap = rider.getComponent<rs::PathFollower>()->route()->length();
  mover().changePlayerSpeed(60.0f);

  // Each lap counts where the rider crosses the line, a few units before its first waypoint.
  for (int lapsDone = 1; lapsDone <= 3; ++lapsDone) {
    while (self.rounds < lapsDone) module->frame();
    const double travelled = rider.getComponent<rs::PathFollower>()->distanceTravelled();
    EXPECT_NEAR(travelled, lapsDone * lap - 5.0, 3.0) << lapsDone;
    EXPECT_FALSE(hud().isCompleteTheGame);
  }
  while (self.rounds < 4) module->frame();
  // The finish has two stages. Crossing the line for the last time sets the HUD's flags, stops its
  // timer and slows the rider to 10 at once, while the mover's own flag waits for the next ranking
  // step.
  EXPECT_TRUE(hud().isCompleteTheGame);
  EXPECT_TRUE(hud().isEndGame);
  EXPECT_FLOAT_EQ(speedOf(rider), 10.0f);
  EXPECT_FLOAT_EQ(animatedSpeedOf(rider), 10.0f);
  EXPECT_FALSE(hud().isInvoking("changeTime"));
  EXPECT_FALSE(mover().isCompleteGame);

  // The next ranking step, at most eleven fixed steps later, ends the ride.
  runFor(0.25);
  // Eleven fixed steps of 0.02 s take 0.22 s, so the 0.25 s just run cover the longest wait.
  EXPECT_TRUE(mover().isCompleteGame);
  EXPECT_FALSE(mover().isStart);
  EXPECT_TRUE(hud().endPanelRank->activeInHierarchy());
  EXPECT_FALSE(hud().UIElements->activeSelf());
  EXPECT_FALSE(hud().EndTime.empty());
  const std::string first = text(hud().endPanelFirstPlayer);
  EXPECT_FALSE(first.empty());

  // Readings no longer count, the ranking stands still, and another lap finishes nothing more.
  reading("40,99,9.9,80,120,0,999,0,0,0");
  EXPECT_FLOAT_EQ(speedOf(rider), 10.0f);
  const float score = mover().selfDistance;
  // Setting the speed directly still works after the finish, unlike a reading, and carries the
  // rider through a fifth lap.
  mover().changePlayerSpeed(80.0f);
  while (self.rounds < 5) module->frame();
  runFor(0.5);
  EXPECT_EQ(mover().selfDistance, score);
  EXPECT_EQ(text(hud().endPanelFirstPlayer), first);
  // Finishing alone uploads nothing; in the machine time test the upload came after exitScence().
  EXPECT_TRUE(uploads.empty());
}

}  // namespace
