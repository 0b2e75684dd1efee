// A workout session's rules: the local clock step, the machine's time and its texts, the ten-second samples and
// the record's shared part.
#include "kits/workout/WorkoutSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/ConfigP.h"
#include "kits/workout/WorkoutClock.h"

namespace {

using ::testing::ElementsAre;

// Starts from a fresh session, whose fields count from zero. MinPart holds whole minutes of the
// entire workout, not the minute within the hour, so 3660 seconds read as 61 minutes; hours() and
// minuteOfHour() split that into 1 and 1.
TEST(WorkoutSessionTest, StepsCarrySixtySecondsIntoMinutesThatNeverWrapAtTheHour) {
  WorkoutSession f;
  for (int i = 0; i < 59; ++i) f.tick();
  EXPECT_EQ(f.SecondPart, 59);
  EXPECT_EQ(f.MinPart, 0);
  // tick() returns the new total, 60 here, not SecondPart, which has just gone back to 0. Tests
  // below pass this result straight to offerSample().
  EXPECT_EQ(f.tick(), 60);
  EXPECT_EQ(f.SecondPart, 0);
  EXPECT_EQ(f.MinPart, 1);

  while (f.totalSecond < 3660) f.tick();
  EXPECT_EQ(f.MinPart, 61);
  EXPECT_EQ(f.hours(), 1);
  EXPECT_EQ(f.minuteOfHour(), 1);
  EXPECT_EQ(WorkoutClock::hoursMinutesOf(f.totalSecond), "01:01");
  EXPECT_EQ(WorkoutClock::secondsOf(f.totalSecond), "00");
  // A fraction, not whole hours: 3660 / 3600 = 61 / 60.
  EXPECT_DOUBLE_EQ(f.elapsedHours(), 61.0 / 60.0);
}

// tick() steps the stored fields and does not derive them from totalSecond. The values set here
// disagree on purpose: 100 seconds would be 1:40, yet the fields say 1:59. One step gives 101 in
// total, while 59 + 1 carries into minute 2.
TEST(WorkoutSessionTest, StepsContinueFromFieldsTheHudSetItself) {
  WorkoutSession f;
  f.totalSecond = 100;
  f.MinPart = 1;
  f.SecondPart = 59;
  f.tick();
  EXPECT_EQ(f.totalSecond, 101);
  EXPECT_EQ(f.MinPart, 2);
  EXPECT_EQ(f.SecondPart, 0);
}

TEST(WorkoutSessionTest, MachineTimeSetsTheClockAndItsTexts) {
  // The last row shows hours outgrowing two digits: 362439 = 100 * 3600 + 40 * 60 + 39, so MinPart
  // is 100 * 60 + 40 = 6040 and the text is "100:40". Smaller numbers are padded with a zero.
  const struct {
    int seconds;
    int minutes;
    int secondOfMinute;
    const char* hoursMinutes;
    const char* secondText;
  } cases[] = {{0, 0, 0, "00:00", "00"},        {59, 0, 59, "00:00", "59"},     {600, 10, 0, "00:10", "00"},
               {3599, 59, 59, "00:59", "59"},   {3725, 62, 5, "01:02", "05"},   {7265, 121, 5, "02:01", "05"},
               {362439, 6040, 39, "100:40", "39"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    WorkoutSession f;
    f.setElapsed(c.seconds);
    EXPECT_EQ(f.totalSecond, c.seconds);
    EXPECT_EQ(f.MinPart, c.minutes);
    EXPECT_EQ(f.SecondPart, c.secondOfMinute);
    EXPECT_EQ(f.hours(), c.seconds / 3600);
    EXPECT_EQ(WorkoutClock::hoursMinutesOf(c.seconds), c.hoursMinutes);
    EXPECT_EQ(WorkoutClock::secondsOf(c.seconds), c.secondText);
  }
}

TEST(WorkoutClockTest, MachineTimeTextMustBeAnInteger) {
  EXPECT_EQ(WorkoutClock::parseSeconds("3958"), 3958);
  EXPECT_EQ(WorkoutClock::parseSeconds(" 12 "), 12);
  // The whole text has to be a number that fits: trailing letters and fractions are refused rather
  // than cut off, and 99999999999 is beyond a 32-bit int. Only the spaces around " 12 " are
  // forgiven.
  for (const char* bad : {"", "1a", "12.5", "abc", "99999999999"}) {
    EXPECT_FALSE(WorkoutClock::parseSeconds(bad).has_value()) << bad;
  }
}

// Second 0 counts as a mark. A taken sample blocks further ones until a second off the mark is
// offered: 9, 11 and 21 each free the next mark, while the repeated 0 and 10 are refused.
TEST(WorkoutSessionTest, OneSamplePerMarkHoweverManyTimesItIsOffered) {
  WorkoutSession l;
  const struct {
    int second;
    bool taken;
  } offers[] = {{0, true}, {0, false}, {9, false}, {10, true}, {10, false}, {11, false}, {20, true}, {21, false}, {30, true}};
  int n = 0;
  for (const auto& o : offers) {
    // The number counts offers, not seconds, so the lists tell which offer was kept: the 1st, 4th,
    // 7th and 9th were the first ones at 0, 10, 20 and 30.
    const std::string text = std::to_string(++n);
    EXPECT_EQ(l.offerSample(o.second, "p" + text, "r" + text, "h" + text), o.taken) << o.second;
  }
  EXPECT_THAT(l.PaceList, ElementsAre("p1", "p4", "p7", "p9"));
  EXPECT_THAT(l.RpmList, ElementsAre("r1", "r4", "r7", "r9"));
  EXPECT_THAT(l.HeartList, ElementsAre("h1", "h4", "h7", "h9"));
  EXPECT_EQ(l.record().paceList, "p1,p4,p7,p9");
  EXPECT_EQ(l.record().heartList, "h1,h4,h7,h9");
}

TEST(WorkoutSessionTest, MarksCarriedWithoutASecondBetweenThemAreSampledOnce) {
  // The flag clears only off a mark: 10 then 20 with nothing between gives one sample.
  WorkoutSession l;
  l.offerSample(10, "a", "a", "a");
  l.offerSample(20, "b", "b", "b");
  EXPECT_THAT(l.PaceList, ElementsAre("a"));
  // Still set after 20, so the following mark would be refused too unless an off-mark second is
  // offered before it.
  EXPECT_TRUE(l.tenSecondFlag);
}

TEST(WorkoutSessionTest, JoinsWithCommasAndNothingForNoSamples) {
  EXPECT_EQ(WorkoutSession::join({}), "");
  EXPECT_EQ(WorkoutSession::join({"12.5"}), "12.5");
  // An empty sample keeps its place between two commas, so positions in the joined text still
  // match positions in the list.
  EXPECT_EQ(WorkoutSession::join({"12.5", "", "13"}), "12.5,,13");
}

TEST(WorkoutSessionTest, TheRecordCarriesStartDurationTurnsSamplesAndMaximum) {
  WorkoutSession s;
  s.StartTime = "2026-12-30 08:00:00";
  s.Turns = "412";
  // tick() yields 1 to 21, so marks fall at 10 and 20, where i is 9 and 19. The heart texts are
  // then "9" + "0" and "9" + "1". Second 0 is never offered, hence two samples and not three.
  for (int i = 0; i < 21; ++i) s.offerSample(s.tick(), "20", "60", "9" + std::to_string(i / 10));
  s.raiseMaxHeart(131);
  // A lower value leaves the maximum at 131.
  s.raiseMaxHeart(120);
  const SportRecord r = s.record();
  EXPECT_EQ(r.startTime, "2026-12-30 08:00:00");
  EXPECT_EQ(r.sumDuration, "21");
  EXPECT_EQ(r.turns, "412");
  EXPECT_EQ(r.paceList, "20,20");
  EXPECT_EQ(r.rpmList, "60,60");
  EXPECT_EQ(r.heartList, "90,91");
  EXPECT_EQ(r.maxHeart, 131);
  EXPECT_TRUE(r.sumMileage.empty()) << "the HUD adds the distance by its own rule";
}

TEST(WorkoutSessionTest, TheRecordsListsFollowTheHudsOwnChangesToThem) {
  WorkoutSession s;
  for (int i = 1; i <= 30; ++i) s.offerSample(s.tick(), "p" + std::to_string(i), "6", "9");
  EXPECT_EQ(s.record().paceList, "p10,p20,p30");
  // record() has already been called once, so whatever it built then must not be reused: the lists
  // are public, and an append or a clear made directly on them has to show in the next record.
  s.PaceList.push_back("31");
  s.RpmList.push_back("7");
  s.HeartList.push_back("8");
  EXPECT_EQ(s.record().paceList, "p10,p20,p30,31") << "a sample the HUD appended itself";
  s.PaceList.clear();
  s.RpmList.clear();
  s.HeartList.clear();
  // These ticks run from 31 to 40. Clearing the lists does not restart the clock, so just the mark
  // at 40 adds a sample.
  for (int i = 0; i < 10; ++i) s.offerSample(s.tick(), "5", "6", "7");
  EXPECT_EQ(s.record().paceList, "5");
  EXPECT_EQ(s.record().heartList, "7");
}

TEST(WorkoutSessionTest, ALapBeginsAtTheElapsedSecondsAndOneBegunAtTheSameSecondTakesItsPlace) {
  WorkoutSession s;
  s.beginLap("first");
  // No tick since the first lap, so both begin at second 0 and the later note replaces the earlier
  // one instead of leaving a lap of no length.
  s.beginLap("warm up");
  for (int i = 0; i < 45; ++i) s.tick();
  s.beginLap("Z3");
  s.setElapsed(100);
  s.beginLap("cool down");
  // Stops the test here on a wrong count, as the lines below index the laps directly.
  ASSERT_EQ(s.laps().size(), 3u);
  EXPECT_EQ(s.laps()[0].startSecond, 0);
  EXPECT_EQ(s.laps()[0].note, "warm up");
  EXPECT_EQ(s.laps()[1].startSecond, 45);
  EXPECT_EQ(s.laps()[1].note, "Z3");
  EXPECT_EQ(s.laps()[2].startSecond, 100);
  EXPECT_EQ(s.laps()[2].note, "cool down");
}

}  // namespace

namespace {

TEST(WorkoutSessionTrack, PointsAreTheShownValuesInMetresOncePerSecond) {
  // Kilometres per mile figure used for mile readings, set before any point is offered: 0.621 /
  // 0.621 = 1 km = 1000 m, and 6.21 / 0.621 = 10 km/h = 10 / 3.6 m/s.
  ConfigP::miTransformation = 0.621f;
  WorkoutSession f;
  using Unit = WorkoutSession::DistanceUnit;
  // The texts are speed, distance, cadence and heart rate. 18 km/h / 3.6 gives 5 m/s and 0.5 km
  // gives 500 m; a heart rate of "0" is stored as no reading.
  f.offerPoint(1, {"18", "0.5", "80", "0"}, Unit::Kilometres);
  f.offerPoint(1, {"99", "9", "99", "99"}, Unit::Kilometres);  // the first showing of a second is kept
  f.offerPoint(2, {"6.21", "0.621", "300", "130"}, Unit::Miles);
  f.offerPoint(0, {"1", "1", "1", "1"}, Unit::Kilometres);     // an earlier second comes too late
  // Unreadable texts still make a point, with each value marked as absent. Seconds 3 and 4 were
  // never offered and are not filled in.
  f.offerPoint(5, {"--", "", "x", "abc"}, Unit::Kilometres);
  ASSERT_EQ(f.points().size(), 3u);
  const TrackPoint& km = f.points()[0];
  EXPECT_EQ(km.second, 1);
  EXPECT_FLOAT_EQ(km.metres, 500.0f);
  EXPECT_FLOAT_EQ(km.metresPerSecond, 5.0f);
  EXPECT_EQ(km.cadence, 80);
  EXPECT_EQ(km.heart, TrackPoint::kNoHeart);
  const TrackPoint& miles = f.points()[1];
  EXPECT_NEAR(miles.metres, 1000.0f, 0.01f);
  EXPECT_NEAR(miles.metresPerSecond, 10.0f / 3.6f, 1e-4f);
  EXPECT_EQ(miles.cadence, 254) << "the most a training file takes";
  EXPECT_EQ(miles.heart, 130);
  const TrackPoint& none = f.points()[2];
  EXPECT_EQ(none.second, 5);
  EXPECT_EQ(none.metres, TrackPoint::kNone);
  EXPECT_EQ(none.metresPerSecond, TrackPoint::kNone);
  EXPECT_EQ(none.cadence, TrackPoint::kNoCadence);
  EXPECT_EQ(none.heart, TrackPoint::kNoHeart);
}

TEST(WorkoutSessionTrack, TheSportOfAWorkoutFollowsTheMachine) {
  // "bike1" appears with two results, so the second argument decides between Biking and Running.
  EXPECT_EQ(WorkoutSession::sportOf("bike1", "bike"), "Biking");
  EXPECT_EQ(WorkoutSession::sportOf("ARScene", "boat"), "Other");
  EXPECT_EQ(WorkoutSession::sportOf("bike1", "running"), "Running");
}

}  // namespace
