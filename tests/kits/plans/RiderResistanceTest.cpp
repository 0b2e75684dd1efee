// The rider's settings: a plan's share of FTP to a machine level, the slope mode's level for a gradient, and the
// height profile that gradient is read from.
#include "kits/plans/RiderResistance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kits/plans/RouteProfile.h"

namespace {

class RiderResistanceTest : public ::testing::Test {
 protected:
  ~RiderResistanceTest() override { RiderResistance::reset(); }
};

TEST_F(RiderResistanceTest, MapsSharesOfFtpLinearlyThroughTheRidersTwoLevels) {
  struct Case {
    double share;
    int level;
  };
  // Defaults: 25 at half FTP, 50 at FTP.
  for (const Case c : {Case{0.5, 25}, Case{1.0, 50}, Case{0.75, 38}, Case{0.0, 0}, Case{1.2, 60}, Case{2.5, 100},
                       Case{4.0, 100}})
    EXPECT_EQ(RiderResistance::levelFor(c.share), c.level) << c.share;
  ASSERT_TRUE(RiderResistance::setLevels(70, 40));
  for (const Case c : {Case{0.5, 40}, Case{1.0, 70}, Case{0.25, 25}, Case{1.5, 100}})
    EXPECT_EQ(RiderResistance::levelFor(c.share), c.level) << c.share;
  // Levels out of range are refused and leave the setting as it was.
  EXPECT_FALSE(RiderResistance::setLevels(101, 40));
  EXPECT_FALSE(RiderResistance::setLevels(50, -1));
  EXPECT_EQ(RiderResistance::levelFor(1.0), 70);
  // A rider whose half-FTP level is the higher one still gets levels in range.
  ASSERT_TRUE(RiderResistance::setLevels(10, 90));
  EXPECT_EQ(RiderResistance::levelFor(2.0), 0);
}

TEST_F(RiderResistanceTest, SlopeLevelsFollowTheGradientWithinRange) {
  const SlopeSetting s{30, 5.0};
  EXPECT_EQ(s.levelFor(0.0), 30);
  EXPECT_EQ(s.levelFor(0.04), 50);
  EXPECT_EQ(s.levelFor(-0.03), 15);
  EXPECT_EQ(s.levelFor(0.2), 100);
  EXPECT_EQ(s.levelFor(-0.2), 0);
  ASSERT_TRUE(SlopeSetting::parse("40,2.5"));
  EXPECT_EQ(SlopeSetting::parse("40,2.5")->levelFor(0.02), 45);
  for (const char* bad : {"", "40", "40,", ",5", "101,5", "-1,5", "40,101", "40,-1", "4.5,2", "a,b", "40,5,6"})
    EXPECT_FALSE(SlopeSetting::parse(bad)) << bad;
}

TEST(RouteProfile, InterpolatesHeightsAndAveragesTheGradientAhead) {
  // 100 m flat, then 100 m rising 10 m, along x.
  const RouteProfile open({{0, 0, 0}, {100, 0, 0}, {200, 10, 0}}, false);
  EXPECT_NEAR(open.length(), 100 + std::sqrt(100.0 * 100 + 100), 1e-9);
  EXPECT_DOUBLE_EQ(open.elevationAt(-5), 0);
  EXPECT_DOUBLE_EQ(open.elevationAt(50), 0);
  EXPECT_DOUBLE_EQ(open.elevationAt(1e6), 10);
  EXPECT_DOUBLE_EQ(open.gradientAhead(0), 0);
  // On the climb the height rises 10 m over its 100.5 m of road.
  const double climb = 10 / std::sqrt(100.0 * 100 + 100);
  EXPECT_NEAR(open.gradientAhead(120), climb, 1e-12);
  EXPECT_NEAR(open.gradientAhead(75), climb / 2, 1e-12) << "half flat, half climbing";
  // Near the end the stretch stops there; at the end there is none.
  EXPECT_GT(open.gradientAhead(open.length() - 10), 0.09);
  EXPECT_DOUBLE_EQ(open.gradientAhead(open.length()), 0);

  // A closed lap: the rise wraps round from the last point to the first.
  const RouteProfile lap({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 10, 100}}, true);
  EXPECT_DOUBLE_EQ(lap.gradientAhead(lap.length() + 25), 0) << "a whole lap later is the same place";
  EXPECT_LT(lap.gradientAhead(lap.length() - 20), 0) << "the way back down to the start";
  EXPECT_DOUBLE_EQ(RouteProfile({{0, 5, 0}}, false).gradientAhead(3), 0) << "one point has no profile";
}

}  // namespace
