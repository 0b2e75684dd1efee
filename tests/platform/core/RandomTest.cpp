// The one seeded generator: the same numbers for the same seed, and ranges that keep their bounds.
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "support/EngineFixture.h"

namespace rs::test {
namespace {

// Tests the shared generator by fixing its seed and then comparing sequences or checking the
// bounds of what it returns. This helper takes the next raw numbers and so moves the generator on,
// which is why the tests seed again before each comparison. With a fixed seed the results repeat
// from run to run.
std::vector<std::uint64_t> draws(int count) {
  std::vector<std::uint64_t> out;
  for (int i = 0; i < count; ++i) out.push_back(Random::next());
  return out;
}

class RandomTest : public EngineFixture {};

TEST_F(RandomTest, ASeedGivesTheSameSequenceEveryTime) {
  Random::seed(7);
  const auto first = draws(100);
  Random::seed(7);
  EXPECT_EQ(draws(100), first);
  Random::seed(8);
  EXPECT_NE(draws(100), first);
}

// Starting an engine puts the generator in the same state as a direct call to seed, so nothing may
// be drawn during the start.
TEST_F(RandomTest, TheEngineSeedsTheGeneratorFromItsSettings) {
  restartEngine({.seed = 42});
  const auto fromEngine = draws(20);
  restartEngine({.seed = 42});
  EXPECT_EQ(draws(20), fromEngine);
  Random::seed(42);
  EXPECT_EQ(draws(20), fromEngine);
}

TEST_F(RandomTest, IntegerRangesIncludeTheLowerBoundAndExcludeTheUpper) {
  struct Case {
    int min, maxExclusive;
  };
  const Case cases[] = {{0, 4}, {-3, 3}, {5, 6}, {-10, -7}};
  Random::seed(3);
  for (const auto& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::range(c.min, c.maxExclusive);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.maxExclusive);
      seen.insert(v);
    }
    // The upper bound is excluded, so {-3, 3} has 6 possible values and {5, 6} only one. Each must
    // turn up within 2000 draws.
    EXPECT_EQ(static_cast<int>(seen.size()), c.maxExclusive - c.min) << c.min << ".." << c.maxExclusive;
  }
}

TEST_F(RandomTest, EmptyAndHugeIntegerRangesAreSafe) {
  EXPECT_EQ(Random::range(10, 10), 10);
  EXPECT_EQ(Random::range(10, 5), 10);
  for (int i = 0; i < 1000; ++i) {
    // The width of this range, 2^32 - 1, does not fit in an int, so it has to be worked out in a
    // wider or unsigned type.
    const int v = Random::range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST_F(RandomTest, FloatRangesStayWithinBothBounds) {
  struct Case {
    float min, max;
  };
  // Includes reversed bounds, which are accepted in either order, and equal bounds, which leave
  // one possible result.
  const Case cases[] = {{0.0f, 1.0f}, {-53.4794884f, 22.7861176f}, {0.1f, 0.7f}, {3.0f, -2.0f}, {2.5f, 2.5f}};
  Random::seed(11);
  for (const auto& c : cases) {
    const float low = std::min(c.min, c.max), high = std::max(c.min, c.max);
    for (int i = 0; i < 5000; ++i) {
      const float v = Random::range(c.min, c.max);
      ASSERT_GE(v, low);
      ASSERT_LE(v, high);
    }
  }
  double sum = 0;
  for (int i = 0; i < 100000; ++i) sum += Random::value();
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST_F(RandomTest, FloatRangesReachBothEndsExactly) {
  // The first draw after seed 8280086 is the top of [0, 1]; after seed 15115159 the bottom.
  const std::uint64_t topSeed = 8280086, bottomSeed = 15115159;
  Random::seed(topSeed);
  ASSERT_EQ(Random::value(), 1.0f);
  Random::seed(bottomSeed);
  ASSERT_EQ(Random::value(), 0.0f);

  const float min = -53.4794884f, max = 22.7861176f;  // min + (max - min) rounds above max
  // Checking value() above used up the first draw, so the seed is set again to give range that
  // same draw.
  Random::seed(topSeed);
  EXPECT_EQ(Random::range(min, max), max);
  Random::seed(bottomSeed);
  EXPECT_EQ(Random::range(min, max), min);
}

}  // namespace
}  // namespace rs::test
