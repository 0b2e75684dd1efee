/*
 * Drives the physics pass through scene objects and checks which trigger entries, poses and ray
 * hits come out. A test builds objects from colliders, rigid bodies and recorders, runs a step so
 * the pass knows where they start, then writes positions or velocities and steps again. Trigger
 * handlers append names to lists held by the objects, and the expectations read those lists, the
 * overlap count or the physics world itself. The step between a change and its check matters: the
 * pass takes in new objects, poses and settings when a frame runs, not when they are written.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/ui/PathFollower.h"
#include "support/EngineFixture.h"

namespace rs {
namespace {

// Keeps the names in the order of the calls and keeps repeats, so a test can tell one entry from
// two and check who came first. The names are copies, so the list can still be read after the
// other object has been destroyed.
class TriggerRecorder : public Component {
 public:
  void onTriggerEnter(SceneObject& other) override { entered.push_back(other.name()); }
  std::vector<std::string> entered;
};

// Gives the expected list the same type as the recorded one, so that text is compared and not
// pointers. A pointer to `const char*` does not convert to a string, so the braces pick the
// vector's range constructor here.
std::vector<std::string> names(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

// 50 frames per second: after the first frame every frame runs exactly one fixed step.
class PhysicsTest : public test::EngineFixture {
 protected:
  PhysicsTest() {
    restartEngine({50, 1});
    engine().frame();
  }

  // A start line 0.5 units thick across the x axis.
  SceneObject& makeGate(const std::string& name = "beginPoint") {
    SceneObject& gate = SceneObject::create(name);
    // Sizes are full edge lengths: the gate reaches 0.25 either way along x, 2 along y and 5 along
    // z. It gets no Rigidbody, so a pair with it depends on the other side having one.
    gate.addComponent<Collider>().box({0.5f, 4.0f, 10.0f}).trigger();
    gate.addComponent<TriggerRecorder>();
    return gate;
  }
  // Both shapes reach 0.5 from the centre along x, so either kind touches the gate from x = −0.75
  // to 0.75. The body keeps its default type, which lets a test move the rider by writing its
  // position. Changes made to the returned object before the next step still count as its starting
  // pose.
  SceneObject& makeRider(ColliderShape shape, float x, const std::string& name = "Rider") {
    SceneObject& rider = SceneObject::create(name);
    rider.localPosition = {x, 0.0f, 0.0f};
    auto& collider = rider.addComponent<Collider>();
    if (shape == ColliderShape::Sphere) collider.sphere(0.5f);
    else collider.box({1.0f, 2.0f, 2.0f});
    rider.addComponent<Rigidbody>();
    rider.addComponent<TriggerRecorder>();
    return rider;
  }
  // The object must carry a TriggerRecorder, since the result of the lookup is dereferenced
  // directly.
  static std::vector<std::string>& entered(SceneObject& object) {
    return object.getComponent<TriggerRecorder>()->entered;
  }
  void step() { engine().frame(); }
  // Writes x and runs the step at once. To move two objects within the same step, write the first
  // one's position directly and use this for the second; two calls would move them one after the
  // other.
  void moveTo(SceneObject& object, float x) {
    object.localPosition.x = x;
    step();
  }
};

struct Crossing {
  ColliderShape shape;
  float stepLength;  // world units per fixed step
};

class PhysicsCrossing : public PhysicsTest, public ::testing::WithParamInterface<Crossing> {};

TEST_P(PhysicsCrossing, EntersOnceAtAnySpeed) {
  const Crossing c = GetParam();
  SceneObject& gate = makeGate();
  // Starting at −59, the fast cases never stand inside the gate at a step: they are seen before and after it only.
  SceneObject& rider = makeRider(c.shape, -59.0f);
  step();
  // With steps of 20 the rider stands at −19 and then at 1, both beyond the reach of 0.75; with
  // steps of 50 it goes from −9 to 41. The slow cases spend several steps in contact and must
  // still report one entry. All of them end well past the gate, so no overlap is left at the end.
  for (float x = -59.0f + c.stepLength; x <= 60.0f; x += c.stepLength) moveTo(rider, x);
  EXPECT_EQ(entered(rider), names({"beginPoint"}));
  EXPECT_EQ(entered(gate), names({"Rider"}));
  EXPECT_EQ(Physics::overlapCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PhysicsCrossing,
                         ::testing::Values(Crossing{ColliderShape::Sphere, 0.1f}, Crossing{ColliderShape::Box, 0.25f},
                                           Crossing{ColliderShape::Sphere, 20.0f}, Crossing{ColliderShape::Box, 20.0f},
                                           Crossing{ColliderShape::Sphere, 50.0f}));

TEST_F(PhysicsTest, StayingInsideEntersOnceAndLeavingThenComingBackEntersAgain) {
  SceneObject& gate = makeGate();
  SceneObject& rider = makeRider(ColliderShape::Sphere, -5.0f);
  step();
  moveTo(rider, 0.0f);
  EXPECT_EQ(Physics::overlapCount(), 1u);
  // Moves among 0, 0.1 and 0.2, all within the reach of 0.75: motion during an overlap must not
  // count as a new entry.
  for (int i = 0; i < 10; ++i) moveTo(rider, 0.1f * static_cast<float>(i % 3));
  EXPECT_EQ(entered(rider).size(), 1u);
  moveTo(rider, 5.0f);
  EXPECT_EQ(Physics::overlapCount(), 0u);
  EXPECT_EQ(entered(rider).size(), 1u);
  moveTo(rider, 0.0f);
  EXPECT_EQ(entered(rider).size(), 2u);
  EXPECT_EQ(entered(gate).size(), 2u);
}

TEST_F(PhysicsTest, RestingAtTheEdgeEntersOnce) {
  SceneObject& gate = makeGate();
  // Sphere of 0.5 against a box reaching to x = 0.25: touching reach is 0.75, at a box corner too.
  SceneObject& rider = makeRider(ColliderShape::Sphere, 0.75f);
  // Here the sphere's centre is 0.5 off the box's edge along both x and z, about 0.707 away, which
  // is more than its radius. An entry is expected all the same, so overlap is judged as if the box
  // were grown by the radius along each axis, limits included. Repeating the step in place shows
  // that the borderline contact does not flicker.
  rider.localPosition.z = 5.5f;
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(entered(rider).size(), 1u);
  EXPECT_EQ(entered(gate).size(), 1u);
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledCollidersTakeNoPart) {
  makeGate();
  SceneObject& hidden = makeRider(ColliderShape::Sphere, -30.0f, "Hidden");
  SceneObject& disabled = makeRider(ColliderShape::Sphere, -30.0f, "Disabled");
  step();  // both take part once, before the gate
  hidden.setActive(false);
  disabled.getComponent<Collider>()->enabled = false;
  step();
  // The stops are −20, 0, 20 and 40, so both objects also stand inside the gate at 0, not just
  // pass it. Writing one position directly and the other through moveTo moves both in one step.
  for (float x = -20.0f; x <= 40.0f; x += 20.0f) {
    hidden.localPosition.x = x;
    moveTo(disabled, x);
  }
  EXPECT_TRUE(entered(hidden).empty());
  EXPECT_TRUE(entered(disabled).empty());
  // Back in play beyond the gate: where they went while out of play is no crossing.
  hidden.setActive(true);
  disabled.getComponent<Collider>()->enabled = true;
  // Both were last in play at −30 and are now at 40. A sweep from the last position in play would
  // run through the gate and report it.
  step();
  EXPECT_TRUE(entered(hidden).empty());
  EXPECT_TRUE(entered(disabled).empty());
  // Back in play inside the gate: a new overlap.
  hidden.setActive(false);
  hidden.localPosition.x = 0.0f;
  step();
  hidden.setActive(true);
  step();
  EXPECT_EQ(entered(hidden), names({"beginPoint"}));
}

TEST_F(PhysicsTest, LeavingPlayWhileInsideMakesTheReturnANewEntry) {
  makeGate();
  SceneObject& rider = makeRider(ColliderShape::Sphere, 0.0f);
  // The rider starts inside the gate, so an entry needs no earlier motion.
  step();
  ASSERT_EQ(entered(rider).size(), 1u);
  rider.setActive(false);
  step();
  // Going inactive ends the overlap without any movement, which is why the return at the same spot
  // counts as a second entry.
  EXPECT_EQ(Physics::overlapCount(), 0u);
  rider.setActive(true);
  step();
  EXPECT_EQ(entered(rider).size(), 2u);
}

TEST_F(PhysicsTest, PairsNeedATriggerAndABody) {
  SceneObject& solidGate = SceneObject::create("wall");
  solidGate.addComponent<Collider>().box({0.5f, 4.0f, 10.0f});
  solidGate.addComponent<TriggerRecorder>();
  SceneObject& staticGate = makeGate("staticGate");
  SceneObject& bodiless = SceneObject::create("Ghost");
  bodiless.localPosition.x = -30.0f;
  bodiless.addComponent<Collider>().sphere(0.5f);
  bodiless.addComponent<TriggerRecorder>();
  SceneObject& rider = makeRider(ColliderShape::Sphere, -30.0f);
  step();
  // The gate is crossed between −10 and 10. Ghost and rider share one position all the way, but
  // neither is a trigger, so they must not report each other. The wall and the static gate also
  // overlap from the start, and neither of them has a body.
  for (float x = -10.0f; x <= 30.0f; x += 20.0f) {
    bodiless.localPosition.x = x;
    moveTo(rider, x);
  }
  // The rider meets the trigger only; the bodiless ghost meets nothing; the solid wall reports nothing.
  EXPECT_EQ(entered(rider), names({"staticGate"}));
  EXPECT_TRUE(entered(bodiless).empty());
  EXPECT_TRUE(entered(solidGate).empty());
  EXPECT_EQ(entered(staticGate), names({"Rider"}));
}

TEST_F(PhysicsTest, AMovingTriggerWithABodyMeetsStillColliders) {
  SceneObject& gate = makeGate();
  gate.addComponent<Rigidbody>().isKinematic = true;
  gate.localPosition.x = -41.0f;
  SceneObject& post = SceneObject::create("post");
  post.addComponent<Collider>().sphere(0.5f);
  post.addComponent<TriggerRecorder>();
  step();
  // The gate passes the post between −1 and 19, and at −1 it is still outside the reach of 0.75.
  // One body in the pair is enough, and it may sit on the trigger's side; both sides are told.
  for (float x = -21.0f; x <= 40.0f; x += 20.0f) moveTo(gate, x);
  EXPECT_EQ(entered(gate), names({"post"}));
  EXPECT_EQ(entered(post), names({"beginPoint"}));
}

TEST_F(PhysicsTest, MotionIsSweptRelativeToEachOther) {
  SceneObject& gate = makeGate();
  SceneObject& rider = makeRider(ColliderShape::Sphere, -3.0f);
  step();
  // Both move 20 a step in the same direction: the rider never reaches the gate.
  for (int i = 1; i <= 4; ++i) {
    // The rider stays 3 behind the gate throughout. Its own path from −3 to 17 runs over the place
    // the gate has just left, so a sweep against a gate held still at its old position would
    // report a false entry.
    gate.localPosition.x = 20.0f * static_cast<float>(i);
    moveTo(rider, 20.0f * static_cast<float>(i) - 3.0f);
  }
  EXPECT_TRUE(entered(rider).empty());
  // Both move 20 a step towards each other and pass in one step.
  gate.localPosition.x = 100.0f;
  moveTo(rider, 90.0f);
  // Seen from the gate, the rider goes from −10 to +30 in this step. The step before took it from
  // −3 to −10, away from the gate.
  gate.localPosition.x = 80.0f;
  moveTo(rider, 110.0f);
  EXPECT_EQ(entered(rider), names({"beginPoint"}));
}

TEST_F(PhysicsTest, BoxesTurnAndScaleWithTheirObject) {
  // A gate thin along z, turned a quarter about y: thin along x, 10 long along z.
  SceneObject& gate = SceneObject::create("turned");
  gate.addComponent<Collider>().box({10.0f, 4.0f, 0.5f}).trigger();
  gate.setEulerAngles({0, 90, 0});
  SceneObject& across = makeRider(ColliderShape::Sphere, -30.0f, "across");
  across.localPosition.z = 4.0f;
  SceneObject& along = makeRider(ColliderShape::Sphere, 1.0f, "along");
  along.localPosition.z = -30.0f;
  step();
  // The turned gate reaches 0.25 along x and 5 along z. `across` passes at z = 4, which lies
  // within it only because of the turn; `along` passes at x = 1, outside the touching reach of
  // 0.75, though the unturned box would have been hit.
  for (float d = -10.0f; d <= 30.0f; d += 20.0f) {
    along.localPosition.z = d;
    moveTo(across, d);
  }
  EXPECT_EQ(entered(across), names({"turned"}));
  EXPECT_TRUE(entered(along).empty());
  // A sphere trigger of radius 1 on an object scaled 3 reaches 3 + 0.5 from its centre.
  SceneObject& ball = SceneObject::create("ball");
  // At a height of 50 the ball is clear of the turned gate, which reaches only to y = 2.
  ball.localPosition = {0, 50, 0};
  ball.localScale = glm::vec3(3.0f);
  ball.addComponent<Collider>().sphere(1.0f).trigger();
  // The two riders stand 0.1 inside and 0.1 outside the reach of 3.5.
  SceneObject& near = makeRider(ColliderShape::Sphere, 3.4f, "near");
  near.localPosition.y = 50.0f;
  SceneObject& far = makeRider(ColliderShape::Sphere, 3.6f, "far");
  far.localPosition.y = 50.0f;
  step();
  EXPECT_EQ(entered(near), names({"ball"}));
  EXPECT_TRUE(entered(far).empty());
}

TEST_F(PhysicsTest, ABodyOnAnAncestorHearsItsChildVolumes) {
  SceneObject& gate = makeGate();
  SceneObject& kart = SceneObject::create("Kart");
  kart.localPosition.x = -30.0f;
  kart.addComponent<Rigidbody>();
  kart.addComponent<TriggerRecorder>();
  SceneObject& body = SceneObject::create("Body", &kart);
  body.localPosition.y = 1.0f;
  body.addComponent<Collider>().sphere(0.5f);
  body.addComponent<TriggerRecorder>();
  step();
  // Only the parent is moved; the child's volume is carried through the gate. The entry goes both
  // to the object with the collider and to the ancestor with the body, while the gate is given the
  // name of the collider's object.
  for (float x = -10.0f; x <= 30.0f; x += 20.0f) moveTo(kart, x);
  EXPECT_EQ(entered(kart), names({"beginPoint"}));
  EXPECT_EQ(entered(body), names({"beginPoint"}));
  EXPECT_EQ(entered(gate), names({"Body"}));
}

TEST_F(PhysicsTest, DestroyedObjectsDropOut) {
  SceneObject& gate = makeGate();
  SceneObject& rider = makeRider(ColliderShape::Sphere, 0.0f);
  step();
  ASSERT_EQ(Physics::overlapCount(), 1u);
  // Destruction waits for the end of a frame, so the first step still runs with the rider present
  // and the second runs without it. The reference must not be used after that.
  rider.destroy();
  step();  // destroyed at the end of this frame
  step();
  EXPECT_EQ(Physics::overlapCount(), 0u);
  SceneObject& next = makeRider(ColliderShape::Sphere, 0.0f, "Next");
  step();
  EXPECT_EQ(entered(next), names({"beginPoint"}));
  EXPECT_EQ(entered(gate), names({"Rider", "Next"}));
  gate.destroy();
  step();
  step();
  EXPECT_EQ(Physics::overlapCount(), 0u);
}

// Drops a new trigger where the other object is, from inside a trigger handler.
class Spawner : public Component {
 public:
  // Runs while the pass is reporting entries, so the set of colliders grows under it. The new
  // object is given no parent, so the other's world position can be written as its local one. It
  // has no body either, and so pairs with the rider but not with the gate.
  void onTriggerEnter(SceneObject& other) override {
    SceneObject& spawned = SceneObject::create("spawned");
    spawned.localPosition = other.position();
    spawned.addComponent<Collider>().sphere(1.0f).trigger();
  }
};

TEST_F(PhysicsTest, HandlersMayCreateCollidersThatJoinTheNextStep) {
  SceneObject& gate = makeGate();
  gate.addComponent<Spawner>();
  SceneObject& rider = makeRider(ColliderShape::Sphere, 0.0f);
  step();
  // The spawned trigger already surrounds the rider, yet it is not reported in the step that
  // created it.
  EXPECT_EQ(entered(rider), names({"beginPoint"}));
  step();
  EXPECT_EQ(entered(rider), names({"beginPoint", "spawned"}));
}

TEST_F(PhysicsTest, APlacementIsNotACrossing) {
  makeGate();
  SceneObject& rider = makeRider(ColliderShape::Sphere, -30.0f);
  step();
  rider.localPosition.x = 30.0f;
  // Tells the pass to forget the old position before the step runs. Otherwise the jump from −30 to
  // 30 would be swept through the gate and reported as an entry.
  Physics::resetMotion(rider);
  step();
  EXPECT_TRUE(entered(rider).empty());
  // A route set on the far side places the rider there; riding the route back crosses the gate.
  auto& follower = rider.addComponent<PathFollower>();
  follower.setRoute(Route::make({{-30, 0, 0}, {30, 0, 0}}, false), 0);
  step();
  EXPECT_TRUE(entered(rider).empty());
  follower.setSpeed(1000.0f);  // 20 units a frame
  // Four frames of 20 units are enough for the route's 60, with the gate at its middle.
  for (int i = 0; i < 4; ++i) step();
  EXPECT_EQ(entered(rider), names({"beginPoint"}));
}

// ---- bodies that move by themselves ----

// A floor whose top is at y = 0, and a kart of a 1.2 × 0.8 × 2 hull on a child object, standing `height` up.
class PhysicsBodies : public PhysicsTest {
 protected:
  PhysicsBodies() {
    SceneObject& floor = SceneObject::create("floor");
    floor.localPosition.y = -0.5f;
    floor.addComponent<Collider>().box({100.0f, 1.0f, 100.0f});
  }
  // The body sits on the kart and the solid hull on a child, 0.8 tall and centred on the kart's
  // origin. A kart resting on the floor therefore has its position at y = 0.4, and `height` is the
  // height of that origin, not of the hull's underside.
  Rigidbody& makeKart(float height, BodyType type = BodyType::Dynamic) {
    SceneObject& kart = SceneObject::create("Kart");
    kart.localPosition.y = height;
    auto& body = kart.addComponent<Rigidbody>();
    body.bodyType = type;
    SceneObject::create("Hull", &kart).addComponent<Collider>().box({1.2f, 0.8f, 2.0f});
    kart.addComponent<TriggerRecorder>();
    return body;
  }
  void steps(int count) {
    for (int i = 0; i < count; ++i) step();
  }
};

TEST_F(PhysicsBodies, ADynamicKartFallsLandsAndItsObjectFollows) {
  Rigidbody& kart = makeKart(3.0f);
  steps(25);
  // After 0.5 s of free fall the drop is about 9.81 × 0.25 / 2 ≈ 1.23, so y is near 1.77 and the
  // speed near −4.9. Landing takes about 0.73 s, well within the steps that follow.
  EXPECT_LT(kart.object().position().y, 2.0f);
  EXPECT_LT(kart.velocity().y, -4.0f);
  steps(100);
  EXPECT_NEAR(kart.object().position().y, 0.4f, 0.01f);
  EXPECT_NEAR(kart.velocity().y, 0.0f, 0.2f);
  EXPECT_NEAR(kart.object().findChild("Hull")->position().y, 0.4f, 0.01f);
}

TEST_F(PhysicsBodies, AKartMadeDynamicAndKnockedUpInOneFrameRisesAtOnceAndLands) {
  Rigidbody& kart = makeKart(0.4f);
  kart.mass = 2.0f;
  // The mass has to be set first, as the impulse is divided by it: 10 / 2 = 5 units per second,
  // readable before any step has run. One step of 0.02 s then lifts the kart by almost 0.1.
  kart.addImpulse({0.0f, 10.0f, 0.0f});
  EXPECT_NEAR(kart.velocity().y, 5.0f, 1e-6f);
  step();
  EXPECT_GT(kart.object().position().y, 0.45f);
  float highest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    step();
    highest = std::max(highest, kart.object().position().y);
  }
  EXPECT_NEAR(highest, 0.4f + 25.0f / (2.0f * 9.81f), 0.05f);
  EXPECT_NEAR(kart.object().position().y, 0.4f, 0.01f);
}

TEST_F(PhysicsBodies, AKartSpinsAboutTheVerticalAxisAndItsObjectTurns) {
  Rigidbody& kart = makeKart(0.4f);
  kart.setAngularVelocity(glm::radians(90.0f));
  // 50 steps of 0.02 s make one second, so 90° per second gives a quarter turn. The kart spins
  // while resting on the floor, and the contact must neither slow nor tilt it.
  steps(50);
  EXPECT_NEAR(kart.object().eulerAngles().y, 90.0f, 0.1f);
  EXPECT_NEAR(kart.object().eulerAngles().x, 0.0f, 0.01f);
  EXPECT_NEAR(kart.object().position().y, 0.4f, 0.01f);
}

TEST_F(PhysicsBodies, IsKinematicKeepsABodyDynamicInTypeMovedByCodeOnly) {
  Rigidbody& kart = makeKart(3.0f);
  kart.isKinematic = true;
  steps(50);
  // Compared exactly, since neither gravity nor the solver may touch the position while the flag
  // is set.
  EXPECT_EQ(kart.object().position().y, 3.0f);
  kart.addImpulse({0.0f, 10.0f, 0.0f});
  steps(10);
  EXPECT_EQ(kart.object().position().y, 3.0f);
  kart.isKinematic = false;
  steps(10);
  // An impulse stored while kinematic would push the kart up now; sinking below 3 shows that it
  // was dropped.
  EXPECT_LT(kart.object().position().y, 3.0f);
}

TEST_F(PhysicsBodies, MovingADynamicBodysObjectPlacesItWithoutCrossing) {
  SceneObject& gate = makeGate();
  gate.localPosition = {0.0f, 20.0f, 0.0f};
  Rigidbody& kart = makeKart(20.0f);
  // Without gravity the kart stays level with the gate at y = 20.
  kart.gravityScale = 0.0f;
  kart.object().localPosition.x = -30.0f;
  steps(2);
  // For a dynamic body a written position is a placement, unlike for the riders above, whose
  // written moves are swept.
  kart.object().localPosition.x = 30.0f;  // a jump over the gate
  steps(2);
  EXPECT_EQ(kart.object().position().x, 30.0f);
  EXPECT_TRUE(entered(gate).empty());
  // Motion from velocity is swept: the kart goes from 30 to −30 in one step and meets the gate on
  // the way.
  kart.setVelocity({-3000.0f, 0.0f, 0.0f});  // 60 units a step, back across the gate
  steps(1);
  EXPECT_EQ(entered(gate), names({"Hull"}));
  EXPECT_EQ(entered(kart.object()), names({"beginPoint"}));
}

struct FixedLengthCase {
  double fixedDeltaTime;
  int stepsPerSecond;
};

class PhysicsFixedLength : public test::EngineFixture, public ::testing::WithParamInterface<FixedLengthCase> {};

// A kinematic body moved by its velocity covers the same ground in a second whatever the step length.
TEST_P(PhysicsFixedLength, AKinematicVelocityMovesItsObjectPerSecondOfClockTime) {
  // At 100 frames per second a step of 0.02 s falls on every second frame and one of 0.01 s on
  // every frame, so the number of steps is checked apart from the number of frames.
  restartEngine({.framesPerSecond = 100, .fixedDeltaTime = GetParam().fixedDeltaTime});
  SceneObject& cart = SceneObject::create("cart");
  cart.addComponent<Collider>().sphere(0.5f);
  auto& body = cart.addComponent<Rigidbody>();
  int steps = 0;
  // Ordered right after the physics pass, it counts one per fixed step. The counter is captured by
  // reference and must outlive the last frame run.
  engine().addFixedStepSystem("count", Physics::kSystemOrder + 1, [&] { ++steps; });
  body.setVelocity({0.0f, 0.0f, 2.0f});
  runUntil(1.0);
  EXPECT_EQ(steps, GetParam().stepsPerSecond);
  // 50 steps of 0.02 s or 100 of 0.01 s, each moving 2 × the step length, both add up to 2 units.
  EXPECT_NEAR(cart.position().z, 2.0f, 1e-4f);
  EXPECT_NEAR(body.velocity().z, 2.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PhysicsFixedLength,
                         ::testing::Values(FixedLengthCase{0.02, 50}, FixedLengthCase{0.01, 100}));

TEST_F(PhysicsTest, ThePassIsOneOfTheOrderedFixedStepSystems) {
  SceneObject& gate = makeGate();
  SceneObject& rider = makeRider(ColliderShape::Sphere, -5.0f);
  ASSERT_TRUE(engine().hasFixedStepSystem(Physics::kSystemName));
  std::vector<std::size_t> before, after;
  engine().addFixedStepSystem("before", Physics::kSystemOrder - 1, [&] { before.push_back(entered(rider).size()); });
  engine().addFixedStepSystem("after", Physics::kSystemOrder + 1, [&] { after.push_back(entered(rider).size()); });
  step();
  moveTo(rider, 0.0f);
  // In the second step the move is already written when "before" runs, but the entry is not there
  // yet. "after" sees it in the same step, so handlers are called within the pass and not put off
  // to a later frame.
  EXPECT_EQ(before, (std::vector<std::size_t>{0, 0}));
  EXPECT_EQ(after, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(entered(gate), names({"Rider"}));
}

TEST_F(PhysicsTest, ScenesReachTheWorldTheCollidersLiveIn) {
  SceneObject& wall = SceneObject::create("wall");
  wall.localPosition.x = 10.0f;
  auto& solid = wall.addComponent<Collider>().box({1.0f, 4.0f, 4.0f});
  makeGate();  // a trigger, which rays pass
  step();
  // The second argument is the ray's translation, not its end point: it runs from x = −20 to 20.
  // It goes through the gate at 0 and meets the wall's near face at 10 − 0.5 = 9.5.
  const RayResult hit = Physics::world().castRayClosest({-20.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f});
  ASSERT_TRUE(hit.hit);
  EXPECT_EQ(Physics::colliderOf(hit.shape), &solid);
  EXPECT_NEAR(hit.point.x, 9.5f, 1e-4f);
  // A shape a scene makes itself sits in the same world; no collider owns it.
  BodyDef def = defaultBodyDef();
  def.position = {0.0f, 0.0f, 0.0f};
  const ShapeId post = Physics::world().createSphereShape(Physics::world().createBody(def), defaultShapeDef(), {});
  // No step is run in between: a shape made directly in the world is met by the next ray. It lies
  // nearer than the wall and so becomes the closest hit.
  EXPECT_EQ(Physics::world().castRayClosest({-20.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}).shape, post);
  EXPECT_EQ(Physics::colliderOf(post), nullptr);
}

TEST_F(PhysicsTest, AnOffCentreVolumeFollowsEveryTurnMoveAndScaleOfItsObject) {
  // A solid cube of edge 2 whose centre is 5 ahead of its object, found by rays once the step has taken the new pose:
  // on its own static body, on a kinematic rigid body, and on a child of a moved, turned and scaled parent.
  const auto along = [](const glm::vec3& from, const glm::vec3& to) {
    return Physics::world().castRayClosest(from, to - from);
  };
  for (const char* holder : {"static", "kinematic", "child"}) {
    SCOPED_TRACE(holder);
    SceneObject& root = SceneObject::create(std::string("root ") + holder);
    // For "child" the collider sits on a separate object, while the poses below are still written
    // to the root, so turn, move and scale must reach the volume through the parent.
    SceneObject& object = std::string(holder) == "child" ? SceneObject::create("volume", &root) : root;
    if (std::string(holder) == "kinematic") object.addComponent<Rigidbody>().isKinematic = true;
    object.addComponent<Collider>().box(glm::vec3(2.0f), {0.0f, 0.0f, 5.0f});
    step();
    RayResult hit = along({-20.0f, 0.0f, 5.0f}, {20.0f, 0.0f, 5.0f});
    ASSERT_TRUE(hit.hit);
    EXPECT_NEAR(hit.point.x, -1.0f, 1e-4f);

    root.setEulerAngles({0.0f, 90.0f, 0.0f});  // ahead is +x now
    step();
    EXPECT_FALSE(along({-20.0f, 0.0f, 5.0f}, {20.0f, 0.0f, 5.0f}).hit);
    // The quarter turn carries the centre from (0, 0, 5) to (5, 0, 0). The earlier ray at z = 5
    // now misses, as the cube reaches only to z = 1.
    hit = along({5.0f, 0.0f, -20.0f}, {5.0f, 0.0f, 20.0f});
    ASSERT_TRUE(hit.hit);
    EXPECT_NEAR(hit.point.z, -1.0f, 1e-4f);

    root.localScale = glm::vec3(2.0f);
    root.localPosition.y = 10.0f;
    step();
    EXPECT_FALSE(along({5.0f, 0.0f, -20.0f}, {5.0f, 0.0f, 20.0f}).hit);
    // The scale of 2 doubles the offset as well as the edge: the centre is at (10, 10, 0) and the
    // cube reaches 2 either way.
    hit = along({10.0f, 10.0f, -20.0f}, {10.0f, 10.0f, 20.0f});
    ASSERT_TRUE(hit.hit);
    EXPECT_NEAR(hit.point.z, -2.0f, 1e-4f);
    root.destroy();
    // Carries out the destruction, so this cube is gone before the next holder's rays are cast.
    step();
  }
}

TEST_F(PhysicsTest, ABodyAddedToACollidersObjectLaterTakesItsShape) {
  SceneObject& gate = makeGate();
  SceneObject& ghost = SceneObject::create("Ghost");
  ghost.addComponent<Collider>().sphere(0.5f);
  step();
  step();
  EXPECT_TRUE(entered(gate).empty());  // two bodiless volumes never meet
  // The ghost has not moved, so the entry that follows comes from gaining a body alone. The step
  // after it checks that changing over to the body does not report the same overlap twice.
  ghost.addComponent<Rigidbody>();
  step();
  EXPECT_EQ(entered(gate), names({"Ghost"}));
  step();
  EXPECT_EQ(entered(gate), names({"Ghost"}));
}

using PhysicsEngines = test::EngineFixture;

TEST_F(PhysicsEngines, EachNewEngineGetsItsOwnPass) {
  // The second round needs the pass to be set up again for the new engine. Expecting exactly one
  // "gate" also shows that nothing from the first round is still in play. Two frames are run
  // because a steady one step per frame holds only after an engine's first frame.
  for (int round = 0; round < 2; ++round) {
    restartEngine({50, 1});
    SceneObject& gate = SceneObject::create("gate");
    gate.addComponent<Collider>().box({0.5f, 4, 10}).trigger();
    SceneObject& rider = SceneObject::create("rider");
    rider.addComponent<Collider>().sphere(0.5f);
    rider.addComponent<Rigidbody>();
    auto& recorder = rider.addComponent<TriggerRecorder>();
    runFrames(2);
    EXPECT_EQ(recorder.entered, names({"gate"})) << "round " << round;
  }
}

}  // namespace
}  // namespace rs
