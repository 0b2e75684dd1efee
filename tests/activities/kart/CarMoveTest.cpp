// A kart's lane changes step by step, its turning, and where a computer kart aims what it fires.
#include <gtest/gtest.h>

#include <vector>

#include "activities/kart/CarMove.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

constexpr float kStep = 0.02f;

class CarMoveLanes : public rs::test::EngineFixture {
 protected:
  CarMove& car = rs::SceneObject::create("kart").addComponent<CarMove>();

  /// The offsets after each of `steps` lane change steps.
  std::vector<float> run(int steps) {
    std::vector<float> offsets;
    for (int i = 0; i < steps; ++i) {
      car.UpdateOffsetChange(kStep);
      offsets.push_back(car.xOffset);
    }
    return offsets;
  }
};

TEST_F(CarMoveLanes, AChangeSpeedsUpByOneAStepToItsCeilingThenSlowsPastTheTargetAndStopsAtTheOvershoot) {
  car.speed = 30.0f;
  car.ChangeOffsetTo(3.0f, false);
  EXPECT_EQ(car.targetOffset, 3.0f);
  EXPECT_FLOAT_EQ(car.targetOffsetEnd, 3.04f);
  EXPECT_TRUE(car.isChangeXOffset);
  EXPECT_TRUE(car.isChangeSpeedUp);
  const std::vector<float> x = run(21);
  // Sideways speed 1, 2, … 10 (the ceiling below speed 45): 0.02 × (1 + … + k) for the first ten steps.
  EXPECT_NEAR(x[0], 0.02f, 1e-5f);
  EXPECT_NEAR(x[1], 0.06f, 1e-5f);
  EXPECT_NEAR(x[9], 1.10f, 1e-4f);
  EXPECT_EQ(car.maxChangeSpeed, 10.0f);
  // Then 10 a second until the target is within one step: 2.9 after 19 steps.
  EXPECT_NEAR(x[18], 2.90f, 1e-4f);
  // Step 20 ends the accelerating phase and slows to 9: it reaches the overshoot.
  EXPECT_NEAR(x[19], 3.04f, 1e-4f);
  EXPECT_FALSE(car.isChangeSpeedUp);
  // Step 21 finds it there: the change is over.
  EXPECT_NEAR(x[20], 3.04f, 1e-4f);
  EXPECT_FALSE(car.isChangeXOffset);
  EXPECT_EQ(car.changeSpeed, 0.0f);
}

TEST_F(CarMoveLanes, TheCeilingDependsOnSpeedAndTheSlowPhaseKeepsAFloor) {
  car.speed = 50.0f;
  car.ChangeOffsetTo(-10.0f, false);
  EXPECT_FLOAT_EQ(car.targetOffsetEnd, -10.04f);
  run(15);
  EXPECT_EQ(car.maxChangeSpeed, 25.0f);
  EXPECT_EQ(car.changeSpeed, 15.0f);

  // Decelerating below the target: never slower than 5 a second.
  car.xOffset = 0.0f;
  car.changeSpeed = 6.0f;
  car.speed = 20.0f;
  car.ChangeOffsetTo(0.05f, false);
  car.isChangeSpeedUp = false;
  car.targetOffsetEnd = 1.0f;
  run(3);
  EXPECT_EQ(car.changeSpeed, 5.0f);
  EXPECT_NEAR(car.xOffset, 0.02f * (5.0f + 5.0f + 5.0f), 1e-5f);
}

TEST_F(CarMoveLanes, ALockedChangeRunsAtItsOwnSpeedAndTakesNoOtherRequestUntilItEnds) {
  car.ChangeOffsetTo(-9.0f, true);
  EXPECT_TRUE(car.isLockChange);
  car.ChangeOffsetTo(9.0f, false);
  EXPECT_EQ(car.targetOffset, -9.0f);
  run(1);
  EXPECT_EQ(car.changeSpeed, 35.0f);
  EXPECT_NEAR(car.xOffset, -0.7f, 1e-5f);
  for (int i = 0; i < 100 && car.isChangeXOffset; ++i) run(1);
  EXPECT_FALSE(car.isLockChange);
  EXPECT_NEAR(car.xOffset, -9.04f, 1e-4f);
  car.ChangeOffsetTo(9.0f, false);
  EXPECT_EQ(car.targetOffset, 9.0f);
}

TEST_F(CarMoveLanes, RequestsAreClampedToTheRoadAndTheOvershootPointsTheWayOfTheChange) {
  struct Case {
    float from, request, target, end;
  };
  for (const Case c : {Case{0.0f, 30.0f, 18.0f, 18.0f}, Case{0.0f, -30.0f, -18.0f, -18.0f},
                       Case{5.0f, 2.0f, 2.0f, 1.96f}, Case{17.99f, 18.0f, 18.0f, 18.0f}}) {
    car.isLockChange = false;
    car.xOffset = c.from;
    car.ChangeOffsetTo(c.request, false);
    EXPECT_FLOAT_EQ(car.targetOffset, c.target) << c.request;
    EXPECT_FLOAT_EQ(car.targetOffsetEnd, c.end) << c.request;
  }
  // A request that is not a number is not taken.
  car.isChangeXOffset = false;
  car.ChangeOffsetTo(std::nanf(""), false);
  EXPECT_FALSE(car.isChangeXOffset);
}

TEST_F(CarMoveLanes, TurningAsksForOneStepMoreEachFixedStepUntilHalfAUnitFromTheEdge) {
  car.isTurnLeft = true;
  car.xOffset = 17.4f;
  car.fixedUpdate();
  EXPECT_TRUE(car.isChangeXOffset);
  EXPECT_FLOAT_EQ(car.targetOffset, 18.0f);
  car.isChangeXOffset = false;
  car.xOffset = 17.5f;
  car.fixedUpdate();
  EXPECT_FALSE(car.isChangeXOffset);
  // Right wins when both are asked for.
  car.isTurnRight = true;
  car.xOffset = 0.0f;
  car.fixedUpdate();
  EXPECT_FLOAT_EQ(car.targetOffset, -0.6f);
}

TEST(CarMoveAim, AComputerKartsWeaponFliesInTheLaneItsOffsetGives) {
  struct Case {
    float x, lane;
  };
  for (const Case c : {Case{-19.0f, -9.0f}, Case{-9.5f, -9.0f}, Case{-9.0f, 0.0f}, Case{-0.1f, 0.0f},
                       Case{0.0f, 9.0f}, Case{8.9f, 9.0f}, Case{9.0f, 0.0f}, Case{17.9f, 0.0f}, Case{18.0f, 9.0f},
                       Case{25.0f, 9.0f}, Case{-20.0f, 4.5f}, Case{-30.0f, 4.5f}})
    EXPECT_EQ(CarMove::aimedOffset(c.x, 4.5f), c.lane) << c.x;
}

}  // namespace
