// The video ride driver's route: cumulative lengths, the point at a distance, and the playback rate rule.
#include "activities/videoride/ArInit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace videoride::test {
namespace {

class ArInitTest : public rs::test::EngineFixture {
 protected:
  ArInit& route(std::vector<glm::vec3> points) {
    ArInit& a = rs::SceneObject::create("ArInit").addComponent<ArInit>();
    a.origPointList = std::move(points);
    return a;
  }
  int noPathLines() const { return countOf(rs::LogKind::Log, "no path"); }
};

void expectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(ArInitTest, LengthsAddUpAndAPointAtADistanceWrapsRoundTheRouteAsALoop) {
  // An L: 30 m north, then 40 m east and 3 m up.
  ArInit& a = route({{0, 0, 0}, {0, 0, 30}, {40, 3, 30}});
  ASSERT_TRUE(a.CalPahtLen());
  const float second = std::sqrt(40.0f * 40.0f + 9.0f);
  ASSERT_EQ(a.pointLenInPath.size(), 3u);
  EXPECT_FLOAT_EQ(a.pointLenInPath[1], 30.0f);
  EXPECT_FLOAT_EQ(a.pathLen, 30.0f + second);

  struct Case {
    float len;
    glm::vec3 at;
    int segment;
  };
  const Case cases[] = {
      {0.0f, {0, 0, 0}, 0},
      {15.0f, {0, 0, 15}, 0},
      {30.0f, {0, 0, 30}, 1},
      {a.pathLen, {40, 3, 30}, 1},          // the end stays the end
      {a.pathLen + 5.0f, {0, 0, 5}, 0},     // past the end: round again
      {3.0f * a.pathLen + 5.0f, {0, 0, 5}, 0},
      {-10.0f, {0, 0, 0}, 0},               // before the start: the first point
      {1.0e30f, a.GetPointByLen(std::fmod(1.0e30f, a.pathLen), 0.0f, false), -1},
      {std::nanf(""), {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    a.curretPoint = -1;
    expectNear(a.GetPointByLen(c.len, 0.0f, true), c.at, 2e-3f);
    if (c.segment >= 0) {
      EXPECT_EQ(a.curretPoint, c.segment) << c.len;
    }
    EXPECT_EQ(a.GetPointByLen(c.len, 0.0f, false), a.GetPointByLen(c.len, 0.0f, true));
  }
  a.curretPoint = 7;
  a.GetPointByLen(40.0f, 0.0f, false);
  EXPECT_EQ(a.curretPoint, 7) << "only the user's rider moves the current point";
}

TEST_F(ArInitTest, AnOffsetLiesToTheLeftOfTheDirectionOfTravel) {
  ArInit& a = route({{0, 0, 0}, {0, 0, 100}, {100, 0, 100}});
  ASSERT_TRUE(a.CalPahtLen());
  // Northward (+z) the left is west (−x); eastward (+x) the left is north (+z).
  expectNear(a.GetPointByLen(50.0f, 1.4f, false), {-1.4f, 0, 50});
  expectNear(a.GetPointByLen(150.0f, -0.7f, false), {50, 0, 99.3f});
}

TEST_F(ArInitTest, ARouteOfUnderTwoPointsOrWithoutLengthIsNoPath) {
  const std::vector<std::vector<glm::vec3>> routes = {
      {}, {{1, 2, 3}}, {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}};
  int expected = 0;
  for (const auto& points : routes) {
    ArInit& a = route(points);
    a.pointLenInPath = {9.0f};
    a.pathLen = 9.0f;
    EXPECT_FALSE(a.CalPahtLen());
    EXPECT_EQ(noPathLines(), ++expected);
    EXPECT_EQ(a.pointLenInPath, std::vector<float>{9.0f}) << "left as it was";
    // The riders' questions still get an answer, never a division by a length of 0.
    const glm::vec3 p = a.GetPointByLen(3.0f, 1.0f, true);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
  // Two points in one place inside a route are a stretch of no length: its start.
  ArInit& repeated = route({{0, 0, 0}, {0, 0, 10}, {0, 0, 10}});
  ASSERT_TRUE(repeated.CalPahtLen());
  expectNear(repeated.GetPointByLen(10.0f, 0.0f, false), {0, 0, 10});
}

TEST_F(ArInitTest, ThePlaybackRateIsTheRidersSpeedOverTheFilmsCappedAtTen) {
  struct Case {
    float v, r, rate;
  };
  const Case cases[] = {
      {5.0f, 5.0f, 1.0f},    // at the film's own speed: normal speed
      {20.0f, 2.0f, 10.0f},  // 72 km/h on a stretch filmed at 2 m/s: the cap
      {19.0f, 2.0f, 9.5f},
      {0.0f, 8.0f, 0.0f},    // standing still pauses the film
      {3.0f, 0.5f, 3.0f},    // filmed below 1 m/s: the rider's speed itself
      {12.0f, 0.5f, 10.0f},  // ... and never above the cap
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ArInit::playbackRate(c.v, c.r), c.rate) << c.v << " over " << c.r;
}

}  // namespace
}  // namespace videoride::test
