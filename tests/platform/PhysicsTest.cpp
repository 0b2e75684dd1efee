#include "platform/Physics.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/PathFollower.h"
#include "platform/SceneObject.h"
#include "support/EngineFixture.h"

namespace rs {
namespace {

class TriggerRecorder : public Component {
 public:
  void onTriggerEnter(SceneObject& other) override { entered.push_back(other.name()); }
  std::vector<std::string> entered;
};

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
    gate.addComponent<Collider>().box({0.5f, 4.0f, 10.0f}).trigger();
    gate.addComponent<TriggerRecorder>();
    return gate;
  }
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
  static std::vector<std::string>& entered(SceneObject& object) {
    return object.getComponent<TriggerRecorder>()->entered;
  }
  void step() { engine().frame(); }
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
  for (float x = -20.0f; x <= 40.0f; x += 20.0f) {
    hidden.localPosition.x = x;
    moveTo(disabled, x);
  }
  EXPECT_TRUE(entered(hidden).empty());
  EXPECT_TRUE(entered(disabled).empty());
  // Back in play beyond the gate: where they went while out of play is no crossing.
  hidden.setActive(true);
  disabled.getComponent<Collider>()->enabled = true;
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
  step();
  ASSERT_EQ(entered(rider).size(), 1u);
  rider.setActive(false);
  step();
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
    gate.localPosition.x = 20.0f * static_cast<float>(i);
    moveTo(rider, 20.0f * static_cast<float>(i) - 3.0f);
  }
  EXPECT_TRUE(entered(rider).empty());
  // Both move 20 a step towards each other and pass in one step.
  gate.localPosition.x = 100.0f;
  moveTo(rider, 90.0f);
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
  for (float d = -10.0f; d <= 30.0f; d += 20.0f) {
    along.localPosition.z = d;
    moveTo(across, d);
  }
  EXPECT_EQ(entered(across), names({"turned"}));
  EXPECT_TRUE(entered(along).empty());
  // A sphere trigger of radius 1 on an object scaled 3 reaches 3 + 0.5 from its centre.
  SceneObject& ball = SceneObject::create("ball");
  ball.localPosition = {0, 50, 0};
  ball.localScale = glm::vec3(3.0f);
  ball.addComponent<Collider>().sphere(1.0f).trigger();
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
  EXPECT_EQ(entered(rider), names({"beginPoint"}));
  step();
  EXPECT_EQ(entered(rider), names({"beginPoint", "spawned"}));
}

TEST_F(PhysicsTest, APlacementIsNotACrossing) {
  makeGate();
  SceneObject& rider = makeRider(ColliderShape::Sphere, -30.0f);
  step();
  rider.localPosition.x = 30.0f;
  Physics::resetMotion(rider);
  step();
  EXPECT_TRUE(entered(rider).empty());
  // A route set on the far side places the rider there; riding the route back crosses the gate.
  auto& follower = rider.addComponent<PathFollower>();
  follower.setRoute(Route::make({{-30, 0, 0}, {30, 0, 0}}, false), 0);
  step();
  EXPECT_TRUE(entered(rider).empty());
  follower.setSpeed(1000.0f);  // 20 units a frame
  for (int i = 0; i < 4; ++i) step();
  EXPECT_EQ(entered(rider), names({"beginPoint"}));
}

using PhysicsEngines = test::EngineFixture;

TEST_F(PhysicsEngines, EachNewEngineGetsItsOwnPass) {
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
