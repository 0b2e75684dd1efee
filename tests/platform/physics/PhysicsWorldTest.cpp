// The physics world on its own: dynamic bodies falling, landing, spinning and pushed out, contact and sensor events,
// ray casts, stale handles, and a pinned hash of a small scene stepped many times.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rs {
namespace {

constexpr float kStep = 0.02f;
constexpr int kSubSteps = 4;

class PhysicsWorldTest : public ::testing::Test {
 protected:
  BodyId body(BodyType type, const glm::vec3& position, float gravityScale = 1.0f) {
    BodyDef def = defaultBodyDef();
    def.type = type;
    def.position = position;
    def.gravityScale = gravityScale;
    return world.createBody(def);
  }
  ShapeId box(BodyId on, const glm::vec3& half, bool sensor = false) {
    ShapeDef def = defaultShapeDef();
    def.isSensor = sensor;
    return world.createBoxShape(on, def, {glm::vec3(0.0f), half});
  }
  ShapeId sphere(BodyId on, float radius, bool sensor = false) {
    ShapeDef def = defaultShapeDef();
    def.isSensor = sensor;
    return world.createSphereShape(on, def, {glm::vec3(0.0f), radius});
  }
  // A floor whose top is at y = 0.
  ShapeId ground() { return box(body(BodyType::Static, {0.0f, -0.5f, 0.0f}), {50.0f, 0.5f, 50.0f}); }
  // Steps `count` times; returns how many contact begin events came meanwhile.
  int run(int count) {
    int contacts = 0;
    for (int i = 0; i < count; ++i) {
      world.step(kStep, kSubSteps);
      contacts += static_cast<int>(world.contactBeginEvents().size());
    }
    return contacts;
  }

  PhysicsWorld world;
};

// ---- dynamic bodies ----

TEST_F(PhysicsWorldTest, ADroppedBodyFallsLandsOnceAndStays) {
  const ShapeId floor = ground();
  const BodyId kart = body(BodyType::Dynamic, {0.0f, 3.0f, 0.0f});
  const ShapeId hull = box(kart, {0.6f, 0.4f, 1.0f});
  // Free fall for 0.5 s: y = 3 − g t² / 2, to within the integration error of 25 steps.
  run(25);
  EXPECT_NEAR(world.position(kart).y, 3.0f - 0.5f * 9.81f * 0.25f, 0.05f);
  EXPECT_LT(world.linearVelocity(kart).y, -4.0f);
  std::vector<ContactBeginEvent> landings;
  for (int i = 0; i < 100; ++i) {
    world.step(kStep, kSubSteps);
    landings.insert(landings.end(), world.contactBeginEvents().begin(), world.contactBeginEvents().end());
  }
  // Resting on the floor: its bottom at y = 0, still, and the contact began once.
  ASSERT_EQ(landings.size(), 1u);
  EXPECT_EQ(landings[0].shapeA, floor);
  EXPECT_EQ(landings[0].shapeB, hull);
  EXPECT_NEAR(landings[0].normal.y, 1.0f, 1e-5f);  // from the floor up to the kart
  EXPECT_NEAR(world.position(kart).y, 0.4f, 0.01f);
  const float rest = world.position(kart).y;
  EXPECT_EQ(run(500), 0);
  EXPECT_NEAR(world.position(kart).y, rest, 1e-4f);
  EXPECT_NEAR(world.linearVelocity(kart).y, 0.0f, 0.2f);
  EXPECT_EQ(world.counters().contactCount, 1);
}

TEST_F(PhysicsWorldTest, AKartKnockedUpRisesAndLandsWhereItWasGoing) {
  ground();
  BodyDef def = defaultBodyDef();
  def.type = BodyType::Dynamic;
  def.position = {0.0f, 0.5f, 0.0f};
  def.mass = 2.0f;
  const BodyId kart = world.createBody(def);
  box(kart, {0.6f, 0.4f, 1.0f});
  ASSERT_EQ(run(50), 1);
  // An upward impulse of 10 on mass 2: 5 units per second up, so about 1.27 units high and 1.02 s in the air, while
  // it keeps rolling forward at 3 units per second.
  world.applyLinearImpulse(kart, {0.0f, 10.0f, 0.0f});
  world.setLinearVelocity(kart, world.linearVelocity(kart) + glm::vec3(0.0f, 0.0f, 3.0f));
  float highest = 0.0f;
  int contacts = 0, airborneSteps = 0;
  for (int i = 0; i < 100; ++i) {
    world.step(kStep, kSubSteps);
    contacts += static_cast<int>(world.contactBeginEvents().size());
    highest = std::max(highest, world.position(kart).y);
    if (world.counters().contactCount == 0) ++airborneSteps;
  }
  EXPECT_NEAR(highest - 0.4f, 25.0f / (2.0f * 9.81f), 0.05f);
  EXPECT_NEAR(airborneSteps * kStep, 10.0f / 9.81f, 0.06f);
  EXPECT_EQ(contacts, 1);  // the landing
  EXPECT_NEAR(world.position(kart).y, 0.4f, 0.01f);
  EXPECT_NEAR(world.position(kart).z, 3.0f * 2.0f, 0.05f);  // no friction: it rolls on over the 2 s
}

TEST_F(PhysicsWorldTest, KnockingAStaticOrKinematicBodyDoesNothing) {
  for (BodyType type : {BodyType::Static, BodyType::Kinematic}) {
    const BodyId b = body(type, {0.0f, 1.0f, 0.0f});
    world.applyLinearImpulse(b, {0.0f, 10.0f, 0.0f});
    run(10);
    EXPECT_EQ(world.position(b), glm::vec3(0.0f, 1.0f, 0.0f)) << static_cast<int>(type);
  }
}

struct SpinCase {
  const char* name;
  BodyType type;
  float angularDamping;
  float minDegrees, maxDegrees;  // the turn after one second
};

class PhysicsWorldSpin : public PhysicsWorldTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(PhysicsWorldSpin, ABodySpinsAboutTheVerticalAxisOnly) {
  const SpinCase c = GetParam();
  BodyDef def = defaultBodyDef();
  def.type = c.type;
  def.gravityScale = 0.0f;
  def.angularVelocity = glm::radians(90.0f);
  def.angularDamping = c.angularDamping;
  const BodyId kart = world.createBody(def);
  box(kart, {0.6f, 0.4f, 1.0f});
  run(50);
  const glm::vec3 forward = world.rotation(kart) * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-5f);  // no tilt
  EXPECT_NEAR(glm::length(forward), 1.0f, 1e-5f);
  const float degrees = glm::degrees(std::atan2(forward.x, forward.z));  // +z turns towards +x
  EXPECT_GE(degrees, c.minDegrees);
  EXPECT_LE(degrees, c.maxDegrees);
  EXPECT_EQ(world.position(kart), glm::vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(Spins, PhysicsWorldSpin,
                         ::testing::Values(SpinCase{"dynamic", BodyType::Dynamic, 0.0f, 89.9f, 90.1f},
                                           SpinCase{"kinematic", BodyType::Kinematic, 0.0f, 89.9f, 90.1f},
                                           // Damped at 1 per second: ω e^−t, which turns 90° × (1 − 1/e) ≈ 57°.
                                           SpinCase{"damped", BodyType::Dynamic, 1.0f, 55.0f, 60.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PushCase {
  const char* name;
  bool dynamicIsBox, solidIsBox;
  glm::vec3 start;      // the dynamic body, overlapping the solid at the origin
  glm::vec3 expected;   // where it ends: just outside, along the shortest way out
};

class PhysicsWorldPush : public PhysicsWorldTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PhysicsWorldPush, ABodyOverlappingASolidShapeIsPushedOutTheShortestWay) {
  const PushCase c = GetParam();
  const BodyId wall = body(BodyType::Static, glm::vec3(0.0f));
  if (c.solidIsBox) box(wall, {1.0f, 2.0f, 3.0f});
  else sphere(wall, 1.0f);
  const BodyId kart = body(BodyType::Dynamic, c.start, 0.0f);
  if (c.dynamicIsBox) box(kart, glm::vec3(0.5f));
  else sphere(kart, 0.5f);
  EXPECT_EQ(run(1), 1);
  EXPECT_NEAR(glm::distance(world.position(kart), c.expected), 0.0f, 1e-4f)
      << world.position(kart).x << " " << world.position(kart).y << " " << world.position(kart).z;
  // Out and still: nothing pushes it further.
  run(10);
  EXPECT_NEAR(glm::distance(world.position(kart), c.expected), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, PhysicsWorldPush,
    ::testing::Values(PushCase{"boxInBoxAlongX", true, true, {1.2f, 0.5f, 0.0f}, {1.5f, 0.5f, 0.0f}},
                      PushCase{"boxInBoxAlongZ", true, true, {0.2f, 0.0f, -3.1f}, {0.2f, 0.0f, -3.5f}},
                      PushCase{"sphereInBoxAlongY", false, true, {0.0f, 2.2f, 0.0f}, {0.0f, 2.5f, 0.0f}},
                      PushCase{"sphereCentreInsideBox", false, true, {-0.9f, 0.0f, 0.0f}, {-1.5f, 0.0f, 0.0f}},
                      PushCase{"sphereInSphere", false, false, {0.0f, 0.0f, 1.2f}, {0.0f, 0.0f, 1.5f}},
                      PushCase{"boxInSphere", true, false, {1.2f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, TwoDynamicBodiesShareThePushByMass) {
  BodyDef def = defaultBodyDef();
  def.type = BodyType::Dynamic;
  def.gravityScale = 0.0f;
  def.position = {-0.4f, 0.0f, 0.0f};
  const BodyId light = world.createBody(def);
  def.position = {0.4f, 0.0f, 0.0f};
  def.mass = 3.0f;
  const BodyId heavy = world.createBody(def);
  sphere(light, 0.5f);
  sphere(heavy, 0.5f);
  run(1);
  // 0.2 of overlap: the light one takes three quarters of the way out.
  EXPECT_NEAR(world.position(light).x, -0.55f, 1e-5f);
  EXPECT_NEAR(world.position(heavy).x, 0.45f, 1e-5f);
}

TEST_F(PhysicsWorldTest, SensorsAndShapesOfOneBodyDoNotBlock) {
  ground();
  const BodyId gate = body(BodyType::Static, {0.0f, 2.0f, 0.0f});
  const ShapeId field = box(gate, {5.0f, 0.25f, 5.0f}, true);
  const BodyId kart = body(BodyType::Dynamic, {0.0f, 3.0f, 0.0f});
  const ShapeId hull = box(kart, {0.6f, 0.4f, 1.0f});
  const ShapeId seat = box(kart, glm::vec3(0.3f));  // inside the hull
  std::vector<SensorBeginEvent> sensed;
  int contacts = 0;
  for (int i = 0; i < 100; ++i) {
    world.step(kStep, kSubSteps);
    sensed.insert(sensed.end(), world.sensorBeginEvents().begin(), world.sensorBeginEvents().end());
    contacts += static_cast<int>(world.contactBeginEvents().size());
  }
  // It fell through the sensor onto the floor; its two boxes never touched each other.
  EXPECT_NEAR(world.position(kart).y, 0.4f, 0.01f);
  ASSERT_EQ(sensed.size(), 2u);
  EXPECT_EQ(sensed[0].shapeA, field);
  EXPECT_EQ(sensed[0].shapeB, hull);
  EXPECT_EQ(sensed[1].shapeB, seat);
  EXPECT_EQ(contacts, 1);  // the hull on the floor
}

// ---- sensors ----

TEST_F(PhysicsWorldTest, AFastBodyCannotPassAThinSensorUnseen) {
  const ShapeId gate = box(body(BodyType::Static, glm::vec3(0.0f)), {0.25f, 2.0f, 5.0f}, true);
  BodyDef def = defaultBodyDef();
  def.type = BodyType::Kinematic;
  def.position = {-59.0f, 0.0f, 0.0f};
  def.linearVelocity = {1000.0f, 0.0f, 0.0f};  // 20 units a step: never inside the gate at a step's end
  const ShapeId rider = world.createSphereShape(world.createBody(def), defaultShapeDef(), {glm::vec3(0.0f), 0.5f});
  def.position = {-59.0f, 0.0f, 3.0f};
  def.linearVelocity = {0.0f, 0.0f, 0.0f};
  const BodyId placed = world.createBody(def);  // moved by targets instead of its velocity
  const ShapeId follower = box(placed, glm::vec3(0.5f));
  def.type = BodyType::Dynamic;
  def.position = {0.0f, 40.0f, -3.0f};
  def.linearVelocity = {0.0f, -900.0f, 0.0f};
  const ShapeId faller = sphere(world.createBody(def), 0.3f);
  std::vector<SensorBeginEvent> sensed;
  for (int i = 1; i <= 6; ++i) {
    world.setTargetTransform(placed, {-59.0f + 20.0f * static_cast<float>(i), 0.0f, 3.0f}, glm::quat(1, 0, 0, 0));
    world.step(kStep, kSubSteps);
    sensed.insert(sensed.end(), world.sensorBeginEvents().begin(), world.sensorBeginEvents().end());
  }
  ASSERT_EQ(sensed.size(), 3u);
  for (const SensorBeginEvent& e : sensed) EXPECT_EQ(e.shapeA, gate);
  EXPECT_EQ(sensed[0].shapeB, rider);
  EXPECT_EQ(sensed[1].shapeB, follower);
  EXPECT_EQ(sensed[2].shapeB, faller);
  EXPECT_EQ(world.counters().sensorOverlapCount, 0);
}

TEST_F(PhysicsWorldTest, SensorPairsNeedABodyThatIsNotStaticAndTwoBodies) {
  const BodyId still = body(BodyType::Static, glm::vec3(0.0f));
  box(still, glm::vec3(1.0f), true);
  sphere(body(BodyType::Static, glm::vec3(0.0f)), 0.5f);  // static against static: never
  const BodyId kart = body(BodyType::Kinematic, glm::vec3(0.0f));
  const ShapeId kartSensor = box(kart, glm::vec3(1.0f), true);
  sphere(kart, 0.5f);  // two shapes of one body: never
  const ShapeId solid = sphere(body(BodyType::Kinematic, {0.5f, 0.0f, 0.0f}), 0.5f);
  world.step(kStep, kSubSteps);
  // The static sensor meets the kart's two shapes and the other kinematic body; the kart's sensor also meets the
  // static sphere and the other body.
  EXPECT_EQ(world.sensorBeginEvents().size(), 5u);
  EXPECT_EQ(world.counters().sensorOverlapCount, 5);
  for (const SensorBeginEvent& e : world.sensorBeginEvents()) {
    EXPECT_NE(world.shapeBody(e.shapeA), world.shapeBody(e.shapeB));
    EXPECT_TRUE(world.isSensor(e.shapeA) || world.isSensor(e.shapeB));
  }
  // Staying inside reports nothing new; a shape switched off and on again meets them anew.
  world.step(kStep, kSubSteps);
  EXPECT_TRUE(world.sensorBeginEvents().empty());
  world.setShapeEnabled(kartSensor, false);
  world.step(kStep, kSubSteps);
  EXPECT_EQ(world.counters().sensorOverlapCount, 2);
  world.setShapeEnabled(kartSensor, true);
  world.step(kStep, kSubSteps);
  EXPECT_EQ(world.sensorBeginEvents().size(), 3u);
  world.destroyShape(solid);
  EXPECT_EQ(world.counters().sensorOverlapCount, 3);
}

TEST_F(PhysicsWorldTest, APlacementIsNotSwept) {
  box(body(BodyType::Static, glm::vec3(0.0f)), {0.25f, 2.0f, 5.0f}, true);
  const BodyId rider = body(BodyType::Kinematic, {-30.0f, 0.0f, 0.0f});
  sphere(rider, 0.5f);
  world.step(kStep, kSubSteps);
  world.setTransform(rider, {30.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
  world.step(kStep, kSubSteps);
  EXPECT_TRUE(world.sensorBeginEvents().empty());
  world.setTargetTransform(rider, {-30.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
  world.step(kStep, kSubSteps);
  EXPECT_EQ(world.sensorBeginEvents().size(), 1u);
}

// ---- ray casts ----

TEST_F(PhysicsWorldTest, ARayReturnsTheNearestShapeItMeets) {
  const BodyId far = body(BodyType::Static, {10.0f, 0.0f, 0.0f});
  box(far, glm::vec3(1.0f));
  const BodyId turned = body(BodyType::Static, {6.0f, 0.0f, 0.0f});
  const ShapeId wall = box(turned, {0.5f, 2.0f, 2.0f});
  world.setTransform(turned, {6.0f, 0.0f, 0.0f}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
  const BodyId ball = body(BodyType::Kinematic, {3.0f, 0.0f, 0.0f});
  const ShapeId near = sphere(ball, 1.0f);
  box(body(BodyType::Static, {1.0f, 0.0f, 0.0f}), glm::vec3(0.5f), true);  // a sensor, nearer still

  const RayResult hit = world.castRayClosest({0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f});
  ASSERT_TRUE(hit.hit);
  EXPECT_EQ(hit.shape, near);
  EXPECT_NEAR(hit.fraction, 2.0f / 20.0f, 1e-6f);
  EXPECT_NEAR(glm::distance(hit.point, glm::vec3(2.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(hit.normal, glm::vec3(-1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);

  QueryFilter past = defaultQueryFilter();
  past.ignoreBody = ball;
  const RayResult wallHit = world.castRayClosest({0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, past);
  ASSERT_TRUE(wallHit.hit);
  EXPECT_EQ(wallHit.shape, wall);
  // The wall is turned 45°: its face is met half a diagonal of 0.5 before its centre, facing back and aside.
  EXPECT_NEAR(wallHit.point.x, 6.0f - 0.5f * std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(wallHit.normal.x, -std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(std::abs(wallHit.normal.z), std::sqrt(0.5f), 1e-5f);

  QueryFilter sensors = defaultQueryFilter();
  sensors.includeSensors = true;
  EXPECT_NEAR(world.castRayClosest({0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, sensors).fraction, 0.5f / 20.0f, 1e-6f);
  // Too short, aside, or from inside the ball: no hit on it.
  EXPECT_FALSE(world.castRayClosest({0.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}).hit);
  EXPECT_FALSE(world.castRayClosest({0.0f, 5.0f, 0.0f}, {20.0f, 0.0f, 0.0f}).hit);
  EXPECT_EQ(world.castRayClosest({3.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}).shape, wall);
  // Looking down onto the top of the far box.
  const RayResult down = world.castRayClosest({10.0f, 5.0f, 0.0f}, {0.0f, -10.0f, 0.0f});
  ASSERT_TRUE(down.hit);
  EXPECT_NEAR(down.point.y, 1.0f, 1e-5f);
  EXPECT_NEAR(down.normal.y, 1.0f, 1e-6f);
}

// ---- handles ----

TEST_F(PhysicsWorldTest, HandlesGoStaleWhenTheirBodyOrShapeIsDestroyed) {
  const BodyId first = body(BodyType::Dynamic, {1.0f, 2.0f, 3.0f});
  const ShapeId a = box(first, glm::vec3(1.0f));
  const ShapeId b = sphere(first, 1.0f);
  ASSERT_TRUE(world.isValid(first));
  world.destroyShape(a);
  EXPECT_FALSE(world.isValid(a));
  EXPECT_TRUE(world.isValid(b));
  world.destroyBody(first);
  EXPECT_FALSE(world.isValid(first));
  EXPECT_FALSE(world.isValid(b));  // its shapes went with it
  EXPECT_EQ(world.counters().shapeCount, 0);

  // The slots are reused by new ones; the old ids stay stale and leave the new ones alone.
  const BodyId second = body(BodyType::Dynamic, {5.0f, 5.0f, 5.0f});
  const ShapeId c = box(second, glm::vec3(1.0f));
  EXPECT_EQ(second.index1, first.index1);
  EXPECT_EQ(c.index1, b.index1);
  EXPECT_FALSE(world.isValid(first));
  EXPECT_FALSE(world.isValid(b));
  world.setTransform(first, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  world.applyLinearImpulse(first, {0.0f, 100.0f, 0.0f});
  world.destroyShape(b);
  world.destroyBody(first);
  EXPECT_EQ(world.position(second), glm::vec3(5.0f));
  EXPECT_EQ(world.linearVelocity(second), glm::vec3(0.0f));
  EXPECT_TRUE(world.isValid(c));
  EXPECT_EQ(world.position(first), glm::vec3(0.0f));
  EXPECT_TRUE(world.createBoxShape(first, defaultShapeDef(), Box{}).isNull());

  // Null ids and ids of another world are stale too.
  EXPECT_FALSE(world.isValid(BodyId{}));
  PhysicsWorld other;
  const BodyId foreign = other.createBody(defaultBodyDef());
  EXPECT_EQ(foreign.index1, 1u);
  EXPECT_FALSE(world.isValid(foreign));
}

// ---- determinism ----

std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t hash) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

template <class T>
std::uint64_t fold(const T& value, std::uint64_t hash) {
  return fnv1a(&value, sizeof value, hash);
}

// A small kart race: five karts knocked about on a floor with a wall, a spinning sweeper and forty sensors.
TEST_F(PhysicsWorldTest, ASceneSteppedManyTimesEndsInThePinnedState) {
  ground();
  box(body(BodyType::Static, {0.0f, 1.0f, 12.0f}), {20.0f, 1.0f, 0.5f});
  std::vector<BodyId> karts;
  for (int i = 0; i < 5; ++i) {
    BodyDef def = defaultBodyDef();
    def.type = BodyType::Dynamic;
    def.position = {-6.0f + 3.0f * static_cast<float>(i), 1.0f + 0.5f * static_cast<float>(i), 0.0f};
    def.linearVelocity = {0.3f * static_cast<float>(i - 2), 0.0f, 4.0f + static_cast<float>(i)};
    def.angularVelocity = 0.2f * static_cast<float>(i);
    def.linearDamping = 0.1f;
    def.angularDamping = 0.5f;
    karts.push_back(world.createBody(def));
    if (i == 4) sphere(karts.back(), 0.7f);
    else box(karts.back(), {0.6f, 0.4f, 1.0f});
  }
  BodyDef sweeperDef = defaultBodyDef();
  sweeperDef.type = BodyType::Kinematic;
  sweeperDef.position = {-10.0f, 0.5f, 6.0f};
  sweeperDef.linearVelocity = {2.0f, 0.0f, 0.0f};
  sweeperDef.angularVelocity = 1.0f;
  box(world.createBody(sweeperDef), {3.0f, 0.5f, 0.3f});
  for (int i = 0; i < 40; ++i)
    sphere(body(BodyType::Static, {-8.0f + 0.4f * static_cast<float>(i), 0.5f, 3.0f + 0.2f * static_cast<float>(i)}),
           0.5f, true);

  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (int stepIndex = 0; stepIndex < 400; ++stepIndex) {
    if (stepIndex == 150)
      for (std::size_t k = 0; k < karts.size(); ++k)
        world.applyLinearImpulse(karts[k], {0.5f * static_cast<float>(k), 6.0f, -1.0f});
    world.step(kStep, kSubSteps);
    hash = fold(world.sensorBeginEvents().size(), hash);
    hash = fold(world.contactBeginEvents().size(), hash);
  }
  for (const BodyId& kart : karts) {
    hash = fold(world.position(kart), hash);
    hash = fold(world.rotation(kart), hash);
    hash = fold(world.linearVelocity(kart), hash);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  EXPECT_STREQ(text, "575d45abf0f2f6ff") << "a change that is meant prints the new value to pin";
}

}  // namespace
}  // namespace rs
