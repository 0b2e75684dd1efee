/*
 * Checks movement along a route of waypoints, frame by frame, and the route geometry beneath it. A
 * follower is given a shared route with a start waypoint, which places and turns it at once, then
 * a speed, and each frame advances it by speed × frame time. Tests run a counted number of frames
 * and compare distance, position, current waypoint and heading with values worked out by hand. The
 * current waypoint is the one where the segment being travelled begins, or the last one at the end
 * of an open route.
 */
#include "platform/ui/PathFollower.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace rs {
namespace {

// 64 frames per second: a frame lasts 1/64 s, so every distance below is exact in binary.
constexpr int kFps = 64;

// Closed, it has four sides and a lap of 40 units; open, the side from waypoint 3 back to 0 is
// missing and 30 units remain.
std::shared_ptr<const Route> square(bool closed = true) {
  return Route::make({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, closed);
}

void expectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PathFollowerTest : public test::EngineFixture {
 protected:
  // The engine is restarted at the fixed frame rate before a test creates its objects, so the
  // followers live in the restarted engine.
  PathFollowerTest() { restartEngine({kFps, 1}); }

  PathFollower& makeFollower(const std::string& name = "Rider") {
    return SceneObject::create(name).addComponent<PathFollower>();
  }
};

// At speed 4 the distance is frames / 16, for example 280 / 16 = 17.5: one full side and 7.5 units
// up the second.
struct SquareCase {
  int frames;
  double distance;
  glm::vec3 position;
  int waypoint;
  glm::vec3 forward;
};

class PathFollowerSquare : public PathFollowerTest, public ::testing::WithParamInterface<SquareCase> {};

// Speed 4 on a 10 × 10 square: 1/16 of a unit per frame, 40 units per lap.
TEST_P(PathFollowerSquare, MovesByFrameTimeAndLoops) {
  const SquareCase& c = GetParam();
  PathFollower& follower = makeFollower();
  follower.setRoute(square(), 0);
  follower.setSpeed(4.0f);
  runFrames(c.frames);
  // The distance is a running total that does not wrap with the lap: after 680 frames it is 42.5,
  // though the follower stands 2.5 units into the second lap.
  EXPECT_DOUBLE_EQ(follower.distanceTravelled(), c.distance);
  expectVec(follower.object().position(), c.position);
  EXPECT_EQ(follower.currentWaypoint(), c.waypoint);
  expectVec(follower.object().forward(), c.forward);
}

// The 160 and 640 frame cases land exactly on a corner. A corner belongs to the segment that
// starts there, so at 10.0 the waypoint is already 1 and the heading has turned, and at 40.0 the
// lap wraps to waypoint 0.
INSTANTIATE_TEST_SUITE_P(Square, PathFollowerSquare,
                         ::testing::Values(SquareCase{80, 5.0, {5, 0, 0}, 0, {1, 0, 0}},
                                           SquareCase{160, 10.0, {10, 0, 0}, 1, {0, 0, 1}},
                                           SquareCase{280, 17.5, {10, 0, 7.5f}, 1, {0, 0, 1}},
                                           SquareCase{400, 25.0, {5, 0, 10}, 2, {-1, 0, 0}},
                                           SquareCase{600, 37.5, {0, 0, 2.5f}, 3, {0, 0, -1}},
                                           SquareCase{640, 40.0, {0, 0, 0}, 0, {1, 0, 0}},
                                           SquareCase{680, 42.5, {2.5f, 0, 0}, 0, {1, 0, 0}}));

TEST_F(PathFollowerTest, CrossesSeveralWaypointsAndLapsInOneFrame) {
  PathFollower& follower = makeFollower();
  follower.setRoute(square(), 0);
  follower.setSpeed(25.0f * kFps);  // 25 units in one frame: past waypoints 1 and 2
  runFrames(1);
  // 25 units are two sides of 10 and 5 along the third, from (10, 0, 10) to (5, 0, 10).
  expectVec(follower.object().position(), {5, 0, 10});
  EXPECT_EQ(follower.currentWaypoint(), 2);
  follower.setSpeed(132.5f * kFps);  // three laps and 12.5 units more
  runFrames(1);
  EXPECT_DOUBLE_EQ(follower.distanceTravelled(), 157.5);
  // Within the lap it goes from 25 to 25 + 12.5 = 37.5, which is 7.5 along the side from (0, 0,
  // 10) down to the origin, so z = 2.5.
  expectVec(follower.object().position(), {0, 0, 2.5f}, 1e-4f);
  EXPECT_EQ(follower.currentWaypoint(), 3);
}

// Readings that once froze the frame: taking whole laps off as laps × lap left a rounding remainder worth billions
// of laps (each of these routes and speeds leaves one), then walked segment by segment. Each case must end its
// frames, count the distance asked for and stay on the route.
TEST_F(PathFollowerTest, AFrameEndsWhateverTheSpeedAndTheRouteSize) {
  struct Case {
    const char* name;
    float speed;
    float width, depth;  // of a four-sided route whose last side slants
  };
  const Case cases[] = {
      {"1e38", 1e38f, 15.0f, 3.0f},
      {"4.007e26", 4.007e26f, 0.07f, 0.1f},
      {"25 km/h on a route scaled by 1e-30", 25.0f * 0.45f, 3e-30f, 15e-30f},
  };
  for (const Case& c : cases) {
    auto route = Route::make({{0, 0, 0}, {c.width, 0, 0}, {c.width, 0, c.depth}, {0, 0, c.depth * 0.5f}}, true);
    // Followers from earlier cases stay in the scene and keep moving while later cases run.
    PathFollower& follower = makeFollower(c.name);
    follower.setRoute(route, 0);
    follower.setSpeed(c.speed);
    runFrames(3);
    const double asked = 3.0 * static_cast<double>(c.speed) / kFps;
    // The tolerance is relative because the distances run from about half a unit to more than
    // 1e36.
    EXPECT_NEAR(follower.distanceTravelled(), asked, asked * 1e-9) << c.name;
    const glm::vec3 at = follower.object().position();
    // The bounds have no tolerance: rounding must not carry the follower past a corner, even on a
    // route 3e-30 wide.
    EXPECT_TRUE(at.x >= 0.0f && at.x <= c.width && at.z >= 0.0f && at.z <= c.depth && at.y == 0.0f)
        << c.name << ": " << at.x << ", " << at.y << ", " << at.z;
    EXPECT_GE(follower.currentWaypoint(), 0) << c.name;
    EXPECT_LE(follower.currentWaypoint(), 3) << c.name;
  }
}

TEST_F(PathFollowerTest, SpeedChangesMidRouteTakeEffectFromTheNextFrame) {
  PathFollower& follower = makeFollower();
  follower.setRoute(square(), 0);
  follower.setSpeed(4.0f);
  runFrames(80);  // 5 units
  follower.setSpeed(8.0f);
  runFrames(80);  // 10 more
  EXPECT_DOUBLE_EQ(follower.distanceTravelled(), 15.0);
  expectVec(follower.object().position(), {10, 0, 5});
  EXPECT_EQ(follower.currentWaypoint(), 1);
  // Negative, NaN and infinite speeds all become 0. A NaN that reached the distance would stay
  // there, since every later sum would be NaN too.
  follower.setSpeed(-3.0f);
  EXPECT_EQ(follower.speed(), 0.0f);
  runFrames(10);
  EXPECT_DOUBLE_EQ(follower.distanceTravelled(), 15.0);
  follower.setSpeed(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(follower.speed(), 0.0f);
  follower.setSpeed(std::numeric_limits<float>::infinity());
  EXPECT_EQ(follower.speed(), 0.0f);
  runFrames(1);
  EXPECT_DOUBLE_EQ(follower.distanceTravelled(), 15.0);
}

// From waypoint 1 two sides of 10 remain. The distance counts what was covered, not what the speed
// asked for, and the waypoint becomes 3 although no segment starts there. The heading stays that
// of the last segment.
TEST_F(PathFollowerTest, StopsAtTheEndOfAnOpenRoute) {
  PathFollower& follower = makeFollower();
  follower.setRoute(square(false), 1);
  follower.setSpeed(8.0f);
  runFrames(64 * 4);  // 32 units asked, 20 left on the route
  EXPECT_TRUE(follower.atEnd());
  EXPECT_DOUBLE_EQ(follower.distanceTravelled(), 20.0);
  expectVec(follower.object().position(), {0, 0, 10});
  EXPECT_EQ(follower.currentWaypoint(), 3);
  expectVec(follower.object().forward(), {-1, 0, 0});
}

TEST_F(PathFollowerTest, SetRoutePlacesAtTheStartWaypointFacingAlongTheRoute) {
  PathFollower& follower = makeFollower();
  follower.object().setPosition({100, 5, 100});
  follower.setRoute(square(), 2);
  // Position, heading and waypoint are read before any frame has run, so setRoute itself must
  // apply them.
  expectVec(follower.object().position(), {10, 0, 10});
  expectVec(follower.object().forward(), {-1, 0, 0});
  EXPECT_EQ(follower.currentWaypoint(), 2);
  // No speed yet: it stays where it was put.
  runFrames(30);
  expectVec(follower.object().position(), {10, 0, 10});
  // Given a speed, it moves on its own.
  follower.setSpeed(16.0f);
  // 16 frames at speed 16 are 4 units, from x = 10 to x = 6.
  runFrames(16);
  expectVec(follower.object().position(), {6, 0, 10});
}

TEST_F(PathFollowerTest, HeadingIsSetEveryFrameEvenWhenStandingStill) {
  PathFollower& follower = makeFollower();
  follower.setRoute(square(), 1);
  // Another component turns the model half round each frame; the follower puts the heading back first.
  follower.object().setEulerAngles({0, 180, 0});
  // The speed was never set, so the follower does not move, yet the frame must still write the
  // heading of segment 1.
  runFrames(1);
  expectVec(follower.object().forward(), {0, 0, 1});
}

// 250 is clamped to the last waypoint and -4 to the first. The route is still used, with one
// warning for each bad start.
TEST_F(PathFollowerTest, StartWaypointOutsideTheRouteIsClampedAndLogged) {
  PathFollower& follower = makeFollower();
  follower.setRoute(square(), 250);
  EXPECT_EQ(follower.currentWaypoint(), 3);
  expectVec(follower.object().position(), {0, 0, 10});
  follower.setRoute(square(), -4);
  EXPECT_EQ(follower.currentWaypoint(), 0);
  EXPECT_EQ(countOf(LogKind::Warning, "start waypoint 250 outside 0..3"), 1);
  EXPECT_EQ(countOf(LogKind::Warning, "start waypoint -4 outside 0..3"), 1);
}

// A route with no waypoints and a null route are treated alike: each logs an error and leaves the
// follower without a route, so a speed set later moves nothing.
TEST_F(PathFollowerTest, EmptyRouteIsLoggedAndLeavesTheObjectAlone) {
  PathFollower& follower = makeFollower();
  follower.object().setPosition({1, 2, 3});
  follower.setRoute(Route::make({}, true), 0);
  follower.setRoute(nullptr, 0);
  follower.setSpeed(10.0f);
  runFrames(5);
  EXPECT_FALSE(follower.hasRoute());
  expectVec(follower.object().position(), {1, 2, 3});
  EXPECT_EQ(countOf(LogKind::Error, "a route without waypoints"), 2);
}

TEST_F(PathFollowerTest, FollowersShareARouteIndependently) {
  auto route = square();
  PathFollower& first = makeFollower("A");
  PathFollower& second = makeFollower("B");
  first.setRoute(route, 0);
  second.setRoute(route, 2);
  first.setSpeed(4.0f);
  second.setSpeed(8.0f);
  runFrames(64);
  expectVec(first.object().position(), {4, 0, 0});
  expectVec(second.object().position(), {2, 0, 10});
  // One reference is held here and one by each follower: they share the route object instead of
  // copying it, and keep their progress to themselves.
  EXPECT_EQ(route.use_count(), 3);
}

// Waypoints 0 and 1 coincide, so the segment between them has no direction to normalise and the
// heading must come from the next segment.
TEST_F(PathFollowerTest, RepeatedWaypointsAreCrossedAndNeverFacedAlong) {
  auto route = Route::make({{0, 0, 0}, {0, 0, 0}, {0, 0, 8}, {8, 0, 8}}, false);
  PathFollower& follower = makeFollower();
  follower.setRoute(route, 1);
  expectVec(follower.object().forward(), {0, 0, 1});
  follower.setRoute(route, 0);  // a zero-length first segment: heads along the next one
  expectVec(follower.object().forward(), {0, 0, 1});
  follower.setSpeed(8.0f);
  runFrames(64 + 32);
  // 96 frames at speed 8 are 12 units: 0 on the first segment, 8 on the second and 4 on the third.
  expectVec(follower.object().position(), {4, 0, 8});
  EXPECT_EQ(follower.currentWaypoint(), 2);
}

// A vertical segment has no horizontal direction, so the follower keeps the heading it had before
// the climb. At speed 4 the checks fall at 2, 6 and 10 units, the middle of each segment.
TEST_F(PathFollowerTest, TheHeadingIsEachSegmentsOwnAndKeptUpAStraightClimb) {
  // East 4, straight up 4, north 4.
  auto climb = Route::make({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {4, 4, 4}}, false);
  PathFollower& follower = makeFollower();
  follower.setRoute(climb, 0);
  follower.setSpeed(4.0f);
  runFrames(32);
  expectVec(follower.object().forward(), {1, 0, 0});
  runFrames(64);  // half way up: still facing east
  expectVec(follower.object().position(), {4, 2, 0});
  expectVec(follower.object().forward(), {1, 0, 0});
  runFrames(64);
  expectVec(follower.object().position(), {4, 4, 2});
  expectVec(follower.object().forward(), {0, 0, 1});
  // A new route on the same segment number faces along the new route's segment.
  follower.setRoute(square(), 2);
  expectVec(follower.object().forward(), {-1, 0, 0});
  // The frame runs the regular heading update, which must not bring back the direction kept from
  // the climb.
  runFrames(1);
  expectVec(follower.object().forward(), {-1, 0, 0});
}

TEST_F(PathFollowerTest, DisabledFollowerDoesNotMove) {
  PathFollower& follower = makeFollower();
  follower.setRoute(square(), 0);
  follower.setSpeed(4.0f);
  follower.enabled = false;
  runFrames(32);
  EXPECT_DOUBLE_EQ(follower.distanceTravelled(), 0.0);
  follower.enabled = true;
  runFrames(32);
  // Frames spent disabled are not made up later: of 64 frames only the last 32 count, and 32 × 4 /
  // 64 = 2.
  EXPECT_DOUBLE_EQ(follower.distanceTravelled(), 2.0);
}

TEST(Route, LengthsAndPoints) {
  const Route open({{0, 0, 0}, {3, 0, 4}, {3, 0, 10}}, false);
  EXPECT_EQ(open.segmentCount(), 2u);
  // The sides are 5 (a 3-4-5 triangle) and 6.
  EXPECT_DOUBLE_EQ(open.length(), 11.0);
  const Route closed({{0, 0, 0}, {3, 0, 4}, {3, 0, 10}}, true);
  EXPECT_EQ(closed.segmentCount(), 3u);
  // The closing side from (3, 0, 10) to the origin adds the square root of 9 + 100, and its end
  // wraps round to waypoint 0.
  EXPECT_NEAR(closed.length(), 11.0 + std::sqrt(109.0), 1e-9);
  EXPECT_EQ(closed.segmentEnd(2), 0u);
  // 2.5 is half of the first segment's 5 units, hence half of (3, 0, 4).
  expectVec(closed.pointAt({0, 2.5}), {1.5f, 0, 2});
  expectVec(closed.pointAt({1, 99.0}), {3, 0, 10});  // offsets clamp to their segment
  // One waypoint makes no segment even on a closed route. Its direction is a zero vector, where
  // normalising a zero length would give NaN.
  const Route single({{1, 1, 1}}, true);
  EXPECT_EQ(single.segmentCount(), 0u);
  EXPECT_EQ(single.length(), 0.0);
  expectVec(single.directionAt({}), {0, 0, 0});
}

}  // namespace
}  // namespace rs
