/*
 * Checks the simulated rider through properties its records must have, such as ranges, running
 * totals and ratios, instead of comparing them with stored output. Most tests fill in options, let
 * ride() draw records until the simulator is done, and look at the fields as text or as numbers.
 * Record i describes second i + 1, so second s is found at index s - 1. A fixed seed makes every
 * run repeat the same values, which keeps the tolerances below from failing at random.
 */
#include "apps/host/RiderSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// One record split into its ten fields, each also read as a number.
struct Fields {
  // By index: 0 speed, 1 calories, 2 distance, 3 cadence, 4 heart rate, 5 unit flag, 6 turns, 7
  // machine clock, 8 and 9 the resistance fields. The text is kept because some tests check how a
  // number is written.
  std::vector<std::string> text;
  // Throws when the field is absent or does not start with a number, so a malformed record fails
  // the test instead of reading as zero.
  double operator[](std::size_t i) const { return std::stod(text.at(i)); }
};

// Empty fields are kept. For the last field there is no comma, and the oversized length passed to
// substr is cut at the end of the record.
Fields split(const std::string& record) {
  Fields fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = record.find(',', start);
    fields.text.push_back(record.substr(start, comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

std::vector<Fields> ride(const RiderOptions& options) {
  RiderSimulator rider(options);
  std::vector<Fields> records;
  while (!rider.done()) records.push_back(split(rider.next()));
  return records;
}

RiderOptions options(double minutes, double speed) {
  RiderOptions o;
  o.minutes = minutes;
  o.speed = speed;
  o.seed = 7;
  return o;
}

// Seconds count from 1 and both ends are included: 51 to 60 averages ten records, indices 50 to
// 59. The range must lie within the ride.
double meanSpeed(const std::vector<Fields>& records, int fromSecond, int toSecond) {
  double sum = 0;
  for (int s = fromSecond; s <= toSecond; ++s) sum += records[s - 1][0];
  return sum / (toSecond - fromSecond + 1);
}

// Both optional features are switched on so that all ten fields carry values. Ten minutes give 600
// records.
TEST(RiderSimulatorTest, TenNumericFieldsEverySecond) {
  RiderOptions o = options(10, 22);
  o.machineClock = true;
  o.resistanceControl = true;
  const std::vector<Fields> records = ride(o);
  ASSERT_EQ(records.size(), 600u);
  for (const Fields& f : records) {
    ASSERT_EQ(f.text.size(), 10u);
    for (const std::string& field : f.text) {
      ASSERT_FALSE(field.empty());
      ASSERT_EQ(field.find_first_not_of("0123456789."), std::string::npos) << field;  // never negative
    }
    // Speed and distance with two decimals, calories with one.
    EXPECT_EQ(f.text[0].size() - f.text[0].find('.'), 3u) << f.text[0];
    // The difference counts the point and what follows it: "22.00" has length 5 and its point at
    // 2, which gives 3.
    EXPECT_EQ(f.text[2].size() - f.text[2].find('.'), 3u) << f.text[2];
    EXPECT_EQ(f.text[1].size() - f.text[1].find('.'), 2u) << f.text[1];
  }
}

TEST(RiderSimulatorTest, TotalsNeverGoBackAndDistanceIsTheIntegralOfSpeed) {
  const std::vector<Fields> records = ride(options(30, 25));
  double integral = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Each record stands for one second, so a speed in km/h adds a 3600th of itself in km.
    integral += records[i][0] / 3600.0;
    if (i == 0) continue;
    EXPECT_GE(records[i][1], records[i - 1][1]) << "calories, second " << i + 1;
    EXPECT_GE(records[i][2], records[i - 1][2]) << "distance, second " << i + 1;
    EXPECT_GE(records[i][6], records[i - 1][6]) << "turns, second " << i + 1;
  }
  const double distance = records.back()[2];
  // Rounding to two decimals can shift the sum by at most 0.005 * 1800 / 3600 = 0.0025 and the
  // printed distance by 0.005, which together stay under 0.01.
  EXPECT_NEAR(distance, integral, 0.01);
  EXPECT_GT(distance, 11.0);  // half an hour around 25 km/h, with a warm-up
  EXPECT_LT(distance, 13.0);
  // Index 600 is second 601, about a third of the ride, so steady work should bring the final
  // figure near three times that value.
  EXPECT_GT(records.back()[1], records[600][1] * 2);  // calories keep growing with the work done
}

// For a target of 20 the first second must be below 7, the first ten must average below 10, and
// seconds 51 to 60 above 17. From then on every speed lies between 18 and 22, with 0.01 allowed
// for rounding.
TEST(RiderSimulatorTest, WarmsUpOverTheFirstMinuteThenRidesAroundTheTarget) {
  const double target = 20;
  const std::vector<Fields> records = ride(options(15, target));
  EXPECT_LT(records[0][0], 0.35 * target);
  EXPECT_LT(meanSpeed(records, 1, 10), 0.5 * target);
  EXPECT_LT(meanSpeed(records, 11, 30), meanSpeed(records, 31, 50));
  EXPECT_GT(meanSpeed(records, 51, 60), 0.85 * target);
  double lowest = target, highest = 0;
  for (int s = 61; s <= 900; ++s) {
    const double speed = records[s - 1][0];
    EXPECT_GE(speed, 0.9 * target - 0.01) << s;
    EXPECT_LE(speed, 1.1 * target + 0.01) << s;
    lowest = std::min(lowest, speed);
    highest = std::max(highest, speed);
  }
  EXPECT_GT(highest - lowest, 0.05 * target);  // it varies, it is not a flat line
}

TEST(RiderSimulatorTest, HeartRateRisesWithEffortAndLags) {
  const std::vector<Fields> records = ride(options(10, 24));
  EXPECT_LT(records[0][4], 90);
  EXPECT_GT(records[0][4], 70);
  // Speed is already near its target at second 60, so a higher heart rate at second 180 shows the
  // lag.
  EXPECT_LT(records[59][4], records[179][4]);  // still climbing after the warm-up ends
  for (int s = 300; s <= 600; ++s) {
    EXPECT_GE(records[s - 1][4], 130) << s;
    EXPECT_LE(records[s - 1][4], 160) << s;
  }
}

TEST(RiderSimulatorTest, CadenceAndTurnsFollowSpeedAndDevice) {
  RiderOptions bike = options(10, 20);
  RiderOptions boat = bike;
  boat.device = "boat";
  const std::vector<Fields> pedals = ride(bike);
  const std::vector<Fields> strokes = ride(boat);
  // Sampling starts at two minutes, clear of the warm-up. At 20 km/h the ratio of 3.4 means about
  // 68 turns a minute.
  for (int s = 120; s <= 600; s += 60) {
    const double rpm = pedals[s - 1][3];
    EXPECT_NEAR(rpm / pedals[s - 1][0], 3.4, 0.4) << s;
    EXPECT_LT(strokes[s - 1][3], rpm) << s;
    EXPECT_GT(strokes[s - 1][3], 15) << s;
  }
  // Turns are the count of revolutions: the running sum of cadence / 60.
  double revolutions = 0;
  for (const Fields& f : pedals) revolutions += f[3] / 60.0;
  EXPECT_NEAR(pedals.back()[6], revolutions, 1.0);
  EXPECT_LT(strokes.back()[6], pedals.back()[6]);
}

TEST(RiderSimulatorTest, UnitFlagAndDistanceUnit) {
  RiderOptions km = options(10, 20);
  RiderOptions mi = km;
  mi.unit = "mi";
  const std::vector<Fields> metric = ride(km);
  const std::vector<Fields> imperial = ride(mi);
  for (std::size_t i = 0; i < metric.size(); ++i) {
    ASSERT_EQ(metric[i].text[5], "0");
    ASSERT_EQ(imperial[i].text[5], "1");
  }
  // The same number ridden in mph covers the same number of miles; the legs turn faster for it.
  EXPECT_EQ(imperial.back().text[0], metric.back().text[0]);
  EXPECT_NEAR(imperial.back()[2], metric.back()[2], 0.02);
  // A mile is about 1.609 km, so cadence should rise by roughly that factor; 1.4 leaves room for
  // variation.
  EXPECT_GT(imperial.back()[3], metric.back()[3] * 1.4);
}

TEST(RiderSimulatorTest, MachineClockAndResistanceFields) {
  RiderOptions plain = options(2, 20);
  RiderOptions full = plain;
  // The longer ride gives the slowly drifting level time to reach at least three different values.
  full.minutes = 40;
  full.machineClock = true;
  full.resistanceControl = true;
  for (const Fields& f : ride(plain)) {
    ASSERT_EQ(f.text[7], "0");
    ASSERT_EQ(f.text[8], "0");
    ASSERT_EQ(f.text[9], "0");
  }
  const std::vector<Fields> records = ride(full);
  std::set<double> levels;
  for (std::size_t i = 0; i < records.size(); ++i) {
    ASSERT_EQ(records[i].text[7], std::to_string(i + 1));
    ASSERT_EQ(records[i].text[8], "14");
    const double level = records[i][9];
    ASSERT_GE(level, 30);
    ASSERT_LE(level, 50);
    levels.insert(level);
    if (i > 0) {
      EXPECT_LE(std::abs(level - records[i - 1][9]), 4) << i + 1;  // drifts, never jumps
    }
  }
  EXPECT_GE(levels.size(), 3u);
}

TEST(RiderSimulatorTest, DeterministicForASeed) {
  RiderOptions o = options(5, 18);
  o.resistanceControl = true;
  RiderSimulator first(o), second(o);
  RiderOptions other = o;
  other.seed = 8;
  RiderSimulator third(other);
  std::vector<std::string> records;
  bool differs = false;
  // The first two riders advance in step. The third, with another seed, is drawn only until its
  // first difference, because the || then stops calling it.
  while (!first.done()) {
    records.push_back(first.next());
    ASSERT_EQ(second.next(), records.back());
    differs = differs || third.next() != records.back();
  }
  EXPECT_TRUE(differs);
  // Random access gives the same records, forwards and backwards.
  RiderSimulator random(o);
  // The order jumps about on purpose and includes both ends of the five-minute ride, 1 and 300. A
  // generator that depended on earlier calls would give other records.
  for (int s : {120, 37, 300, 1, 299}) EXPECT_EQ(random.recordAt(s), records[s - 1]) << s;
  // Second 0 lies before the first record, when nothing has been ridden yet.
  EXPECT_EQ(split(random.recordAt(0)).text[2], "0.00");
}

// Zero is a valid speed: the ride still yields records, with no distance or cadence and a low
// heart rate.
TEST(RiderSimulatorTest, StandingStillAndBadOptions) {
  const std::vector<Fields> still = ride(options(3, 0));
  for (const Fields& f : still) {
    ASSERT_EQ(f.text[0], "0.00");
    ASSERT_EQ(f.text[3], "0");
    ASSERT_LT(f[4], 95);
  }
  EXPECT_EQ(still.back().text[2], "0.00");

  EXPECT_EQ(RiderSimulator::checkOptions(options(3, 20)), "");
  // The third and fourth entries start out valid and are spoiled in one field each below, so only
  // that field can cause the refusal. NAN needs its own case because every ordering comparison
  // with it is false, which lets it slip past a plain minutes <= 0 test.
  RiderOptions bad[5] = {options(0, 20), options(3, -1), options(3, 20), options(3, 20), options(NAN, 20)};
  bad[2].unit = "m";
  bad[3].device = "running";
  for (const RiderOptions& o : bad) EXPECT_NE(RiderSimulator::checkOptions(o), "");
  // Part minutes count: 2.5 * 60 = 150.
  EXPECT_EQ(RiderSimulator(options(2.5, 20)).totalSeconds(), 150);
}

}  // namespace
