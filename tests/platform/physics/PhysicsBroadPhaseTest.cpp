// The broad phase against testing every pair: the same pairs in the same order, over scenes that move from call to
// call, change their count, shuffle, and hold bounds with a NaN.
#include "platform/physics/PhysicsBroadPhase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace rs {
namespace {

std::vector<IndexPair> everyPair(const std::vector<Bounds>& bounds) {
  std::vector<IndexPair> pairs;
  for (std::uint32_t i = 0; i < bounds.size(); ++i)
    for (std::uint32_t j = i + 1; j < bounds.size(); ++j)
      if (boundsOverlap(bounds[i], bounds[j])) pairs.emplace_back(i, j);
  return pairs;
}

Bounds around(const glm::vec3& center, const glm::vec3& half) { return {center - half, center + half}; }

class PhysicsBroadPhaseTest : public ::testing::Test {
 protected:
  // Boxes of 1 to 4 across scattered over a strip, some of them touching or crossing.
  std::vector<Bounds> scatter(std::size_t count) {
    std::uniform_real_distribution<float> along(0.0f, 200.0f), across(-10.0f, 10.0f), half(0.5f, 2.0f);
    std::vector<Bounds> bounds;
    for (std::size_t i = 0; i < count; ++i)
      bounds.push_back(around({along(random), across(random), across(random)}, glm::vec3(half(random))));
    return bounds;
  }
  void expectEveryPair(const std::vector<Bounds>& bounds) {
    broadPhase.findPairs(bounds, pairs);
    EXPECT_EQ(pairs, everyPair(bounds));
  }

  std::mt19937 random{7};
  PhysicsBroadPhase broadPhase;
  std::vector<IndexPair> pairs;
};

TEST_F(PhysicsBroadPhaseTest, GivesThePairsTestingEveryPairWouldAsTheScenesMoveGrowAndShuffle) {
  std::vector<Bounds> bounds = scatter(60);
  expectEveryPair(bounds);
  EXPECT_FALSE(pairs.empty());
  // Small moves from call to call, as between two steps: the entries kept from the last call are nearly sorted.
  std::normal_distribution<float> nudge(0.0f, 1.5f);
  for (int call = 0; call < 50; ++call) {
    for (Bounds& b : bounds) {
      const glm::vec3 move(nudge(random), nudge(random) * 0.2f, nudge(random) * 0.2f);
      b = {b.min + move, b.max + move};
    }
    SCOPED_TRACE(call);
    expectEveryPair(bounds);
  }
  // The same count in a wholly new order, then fewer and more boxes.
  std::shuffle(bounds.begin(), bounds.end(), random);
  expectEveryPair(bounds);
  bounds.resize(17);
  expectEveryPair(bounds);
  for (const Bounds& b : scatter(90)) bounds.push_back(b);
  expectEveryPair(bounds);
  bounds.clear();
  expectEveryPair(bounds);
}

TEST_F(PhysicsBroadPhaseTest, TouchingBoundsMeetAndBoundsWithANaNMeetNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Bounds> bounds = {
      around({0.0f, 0.0f, 0.0f}, glm::vec3(1.0f)),
      around({2.0f, 0.0f, 0.0f}, glm::vec3(1.0f)),  // touches the first face to face
      {{nan, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}},     // would cover the first two
      around({1.0f, 0.0f, 0.0f}, glm::vec3(0.5f)),
      around({1.0f, 0.0f, 2.6f}, glm::vec3(0.5f)),  // apart from all along z
  };
  expectEveryPair(bounds);
  EXPECT_EQ(pairs, (std::vector<IndexPair>{{0, 1}, {0, 3}, {1, 3}}));
  // The NaN goes away at the next call, with the entries kept: the box now meets the first two and the fourth.
  bounds[2].min.x = -1.0f;
  expectEveryPair(bounds);
  EXPECT_EQ(pairs, (std::vector<IndexPair>{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
}

}  // namespace
}  // namespace rs
