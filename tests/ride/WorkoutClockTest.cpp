// The workout clock's rules on a HUD's own fields: the local step, the machine's time, the texts and the parse.
#include "ride/WorkoutClock.h"

#include <gtest/gtest.h>

namespace {

// The clock works on these three counters rather than on copies, so a test can set or read them
// directly. They are declared before it, so they are initialised first.
struct Fields {
  int totalSecond = 0;
  int MinPart = 0;
  int SecondPart = 0;
  WorkoutClock clock{totalSecond, MinPart, SecondPart};
};

TEST(WorkoutClockTest, StepsCarrySixtySecondsIntoMinutesThatNeverWrapAtTheHour) {
  Fields f;
  for (int i = 0; i < 59; ++i) f.clock.tick();
  EXPECT_EQ(f.SecondPart, 59);
  EXPECT_EQ(f.MinPart, 0);
  // The sixtieth step returns the new total, 60, and carries into the minute.
  EXPECT_EQ(f.clock.tick(), 60);
  EXPECT_EQ(f.SecondPart, 0);
  EXPECT_EQ(f.MinPart, 1);

  while (f.totalSecond < 3660) f.clock.tick();
  // 3660 s is 61 minutes: the counter stays at 61, and only the hour readings split it, 61 / 60 =
  // 1 and 61 % 60 = 1.
  EXPECT_EQ(f.MinPart, 61);
  EXPECT_EQ(f.clock.hours(), 1);
  EXPECT_EQ(f.clock.minuteOfHour(), 1);
  EXPECT_EQ(f.clock.hoursMinutesText(), "01:01");
  EXPECT_EQ(f.clock.secondText(), "00");
  EXPECT_DOUBLE_EQ(f.clock.elapsedHours(), 61.0 / 60.0);
}

TEST(WorkoutClockTest, StepsContinueFromFieldsTheHudSetItself) {
  Fields f;
  // The total deliberately disagrees with 1:59, which is 119 s. A step advances each counter from
  // its own value; deriving the parts from 101 would give 1:41.
  f.totalSecond = 100;
  f.MinPart = 1;
  f.SecondPart = 59;
  f.clock.tick();
  EXPECT_EQ(f.totalSecond, 101);
  EXPECT_EQ(f.MinPart, 2);
  EXPECT_EQ(f.SecondPart, 0);
}

TEST(WorkoutClockTest, MachineTimeSetsAllThreeFieldsAndTheTexts) {
  const struct {
    int seconds;
    int minutes;
    int secondOfMinute;
    const char* hoursMinutes;
    const char* secondText;
  } cases[] = {{0, 0, 0, "00:00", "00"},        {59, 0, 59, "00:00", "59"},     {600, 10, 0, "00:10", "00"},
               {3599, 59, 59, "00:59", "59"},   {3725, 62, 5, "01:02", "05"},   {7265, 121, 5, "02:01", "05"},
               {362439, 6040, 39, "100:40", "39"}};
  // 7265 s is 121 min 5 s, shown as 02:01. 362439 s is 6040 min 39 s, so the hours grow to three
  // digits, 100:40.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    Fields f;
    f.clock.setElapsed(c.seconds);
    EXPECT_EQ(f.totalSecond, c.seconds);
    EXPECT_EQ(f.MinPart, c.minutes);
    EXPECT_EQ(f.SecondPart, c.secondOfMinute);
    EXPECT_EQ(f.clock.hoursMinutesText(), c.hoursMinutes);
    EXPECT_EQ(f.clock.secondText(), c.secondText);
    EXPECT_EQ(WorkoutClock::hoursMinutesOf(c.seconds), c.hoursMinutes);
    EXPECT_EQ(WorkoutClock::secondsOf(c.seconds), c.secondText);
  }
}

TEST(WorkoutClockTest, MachineTimeTextMustBeAnInteger) {
  EXPECT_EQ(WorkoutClock::parseSeconds("3958"), 3958);
  EXPECT_EQ(WorkoutClock::parseSeconds(" 12 "), 12);
  // A number followed by other characters is refused whole, and the last text exceeds a 32-bit
  // int.
  for (const char* bad : {"", "1a", "12.5", "abc", "99999999999"}) {
    EXPECT_FALSE(WorkoutClock::parseSeconds(bad).has_value()) << bad;
  }
}

}  // namespace
