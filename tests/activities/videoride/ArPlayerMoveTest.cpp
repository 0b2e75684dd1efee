// A video rider's motion step: pacing after the user, the position and heading from the route, and the pedalling
// animation by speed and bend.
#include "activities/videoride/ArPlayerMove.h"

#include <gtest/gtest.h>

#include "activities/videoride/ArInit.h"
#include "activities/videoride/VideoRiderModels.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Animator.h"
#include "support/EngineFixture.h"

namespace videoride::test {
namespace {

// Puts a driver with a known route beside the user's carrier. Most tests set a rider's distance
// and speed by hand and call fixedUpdate() themselves, so one step has one predictable result.
class ArPlayerMoveTest : public rs::test::EngineFixture {
 protected:
  void SetUp() override {
    // North for 1 km, a right-hand corner, then east for 1 km.
    driver = &rs::SceneObject::create("ArInit").addComponent<ArInit>();
    for (int i = 0; i <= 100; ++i) driver->origPointList.push_back({0.0f, 0.0f, 10.0f * i});
    for (int i = 1; i <= 100; ++i) driver->origPointList.push_back({10.0f * i, 0.0f, 1000.0f});
    // The lengths must be worked out before any rider asks for a point. Point 100 is the corner at
    // 1000 m, and the whole route is 2000 m long.
    ASSERT_TRUE(driver->CalPahtLen());
    carrier = &rs::SceneObject::create("playerCarTrans");
    carrier->addComponent<ArPlayerMove>().isPlayer = true;
    // Computer riders pace themselves against this object, so the tests place the user by moving
    // it.
    driver->playerCarTrans = carrier;
    userRiderModel().instantiate(carrier);
  }
  // Makes a computer rider that is already under way. Setting isRunning skips the start, which
  // would otherwise take the rider to startPosLen and draw a random pace.
  ArPlayerMove& npc(float moveLen, float pace) {
    rs::SceneObject& rider = computerRider().instantiate();
    ArPlayerMove& m = *rider.getComponent<ArPlayerMove>();
    m.isRunning = true;
    m.moveLen = moveLen;
    m.baseNormalSpeed = pace;
    m.speed = pace;
    rider.setPosition(driver->GetPointByLen(moveLen, 0.0f, false));
    return m;
  }
  // The model has two animated children, and a trigger counts as fired only when both have it set.
  static bool fired(const rs::SceneObject& model, const char* trigger) {
    for (std::size_t i = 0; i < 2; ++i)
      if (!model.child(i)->getComponent<rs::Animator>()->isTriggerSet(trigger)) return false;
    return true;
  }
  // A trigger left from an earlier step would look newly fired, so all nine states are reset on
  // both children.
  static void clearTriggers(const rs::SceneObject& model) {
    for (std::size_t i = 0; i < 2; ++i) {
      auto* animation = model.child(i)->getComponent<rs::Animator>();
      for (int s = 0; s <= 8; ++s) animation->resetTrigger(ArPlayerMove::triggerOf(static_cast<ArCurrentState>(s)));
    }
  }

  ArInit* driver = nullptr;
  rs::SceneObject* carrier = nullptr;
};

TEST_F(ArPlayerMoveTest, AComputerRiderSpeedsUpFarBehindTheUserWaitsFarAheadAndKeepsItsPaceNear) {
  carrier->setPosition({0.0f, 0.0f, 500.0f});
  struct Case {
    float moveLen;
    float speed;
  };
  // With the user at 500, the first two riders are 12 m behind and 12 m ahead, and the last two
  // are 5 m away on either side, where the pace of 6 is kept.
  const Case cases[] = {{488.0f, 9.0f}, {512.0f, 4.0f}, {495.0f, 6.0f}, {505.0f, 6.0f}};
  for (const Case& c : cases) {
    ArPlayerMove& m = npc(c.moveLen, 6.0f);
    m.fixedUpdate();
    EXPECT_FLOAT_EQ(m.speed, c.speed) << c.moveLen;
    // The adjusted speed already applies in the same step: the first rider goes from 488 to 488 +
    // 9 * 0.02 = 488.18.
    EXPECT_NEAR(m.moveLen, c.moveLen + c.speed * 0.02f, 1e-4f);
    m.object().destroy();
  }
}

TEST_F(ArPlayerMoveTest, ARiderStartsWhereItStandsAndAComputerRiderDrawsItsPaceOnce) {
  rs::SceneObject& rider = computerRider().instantiate();
  ArPlayerMove& m = *rider.getComponent<ArPlayerMove>();
  m.startPosLen = 40.0f;
  m.xOffset = 1.4f;
  runFrames(3);  // the first fixed step
  ASSERT_TRUE(m.isRunning);
  EXPECT_GE(m.baseNormalSpeed, 4.0f);
  EXPECT_LE(m.baseNormalSpeed, 10.0f);
  // The pace is random, so the test can only check its range and that it stays the same over the
  // next 60 frames.
  const float pace = m.baseNormalSpeed;
  runFrames(60);
  EXPECT_EQ(m.baseNormalSpeed, pace);
  // On the road, 1.4 m to its left, facing north.
  const glm::vec3 at = rider.position();
  EXPECT_NEAR(at.x, -1.4f, 1e-3f);
  // The first kilometre runs due north from the origin, so there z equals the distance travelled.
  EXPECT_NEAR(at.z, m.moveLen, 1e-3f);
  EXPECT_GT(rider.forward().z, 0.99f);
}

TEST_F(ArPlayerMoveTest, TheUsersRiderMovesTheDriversCurrentPointAndTurnsIntoTheCorner) {
  ArPlayerMove& user = *carrier->getComponent<ArPlayerMove>();
  user.isRunning = true;
  user.moveLen = 990.0f;
  user.speed = 10.0f;
  user.prePos = carrier->position();
  for (int i = 0; i < 205; ++i) user.fixedUpdate();  // 4.1 s at 10 m/s: 41 m, round the corner
  // The rider ends at 990 + 41 = 1031 m. Point 103 lies at 1030 m, so that segment is current and
  // x is 31.
  EXPECT_EQ(driver->curretPoint, 103);
  EXPECT_NEAR(carrier->position().x, 31.0f, 0.01f);
  EXPECT_GT(carrier->forward().x, 0.95f) << "facing east after the corner";
}

TEST_F(ArPlayerMoveTest, ThePedallingStateFollowsTheSpeedOnTheStraightAndLeansIntoBends) {
  ArPlayerMove& user = *carrier->getComponent<ArPlayerMove>();
  rs::SceneObject& model = *carrier->child(0);
  user.isRunning = true;
  const auto stepAt = [&](float moveLen, float speed) {
    clearTriggers(model);
    // Starts one step short, so that the step lands on the wanted distance: for 100 m at speed 5
    // it begins at 99.9 and adds 0.1.
    user.moveLen = moveLen - speed * 0.02f;
    user.speed = speed;
    user.fixedUpdate();
  };
  struct Case {
    float moveLen;
    float speed;
    ArCurrentState state;
    const char* fired;  // null: nothing fired
  };
  // The rows depend on their order, because the state carries over and a trigger fires only when
  // the state changes. Speed 2.5 is still easy, 5 is medium and 7.5 is hard; in a bend even speed
  // 8 gives the medium lean.
  const Case cases[] = {
      {100.0f, 2.0f, ArCurrentState::EasyPedaling, "EasyPedaling"},
      {100.0f, 2.5f, ArCurrentState::EasyPedaling, nullptr},
      {100.0f, 5.0f, ArCurrentState::MediumPedaling, "MediumPedaling"},
      {100.0f, 7.5f, ArCurrentState::HardPedaling, "HardPedaling"},
      {100.0f, 0.005f, ArCurrentState::HardPedaling, nullptr},  // barely moving keeps the last state
      {100.0f, 0.0f, ArCurrentState::Idle, "GoToIdle"},
      {100.0f, 0.0f, ArCurrentState::Idle, nullptr},
      {100.0f, 2.0f, ArCurrentState::EasyPedaling, "EasyPedaling"},
      {1000.0f, 2.0f, ArCurrentState::EasyPedalingRight, "EasyPedalingRight"},  // the corner: a right-hand bend
      {1001.0f, 2.0f, ArCurrentState::EasyPedalingRight, nullptr},             // staying in the bend fires nothing
      {1300.0f, 8.0f, ArCurrentState::HardPedaling, "HardPedaling"},           // straight again
      {1000.0f, 8.0f, ArCurrentState::MediumPedalingRight, "MediumPedalingRight"},
  };
  for (const Case& c : cases) {
    stepAt(c.moveLen, c.speed);
    EXPECT_EQ(user.currentState, c.state) << c.moveLen << " at " << c.speed;
    // Looks at all nine triggers, so a second one fired beside the expected one also fails. In a
    // row with null, none may be set.
    for (int s = 0; s <= 8; ++s) {
      const char* trigger = ArPlayerMove::triggerOf(static_cast<ArCurrentState>(s));
      const bool expected = c.fired && std::string(trigger) == c.fired;
      EXPECT_EQ(fired(model, trigger), expected) << c.moveLen << " at " << c.speed << ": " << trigger;
    }
  }
}

TEST_F(ArPlayerMoveTest, ALeftHandBendAndTheStartOfTheRoute) {
  // West after a left-hand corner: the mirror of the route above.
  driver->origPointList.clear();
  for (int i = 0; i <= 100; ++i) driver->origPointList.push_back({0.0f, 0.0f, 10.0f * i});
  for (int i = 1; i <= 100; ++i) driver->origPointList.push_back({-10.0f * i, 0.0f, 1000.0f});
  // The cumulative lengths still belong to the old route and must be worked out again after the
  // points change.
  ASSERT_TRUE(driver->CalPahtLen());
  // Starts 0.1 m before the corner and already in the medium state, so the single step has only
  // the lean to add.
  ArPlayerMove& m = npc(999.9f, 5.0f);
  m.currentState = ArCurrentState::MediumPedaling;
  m.fixedUpdate();
  EXPECT_EQ(m.currentState, ArCurrentState::MediumPedalingLeft);
  // Near the start the point behind is the route's first: no bend on a straight start.
  ArPlayerMove& early = npc(3.0f, 5.0f);
  // This rider is 3 m from the user, who stands at the origin, so it keeps its pace of 5, which is
  // medium on a straight.
  early.fixedUpdate();
  EXPECT_EQ(early.currentState, ArCurrentState::MediumPedaling);
}

}  // namespace
}  // namespace videoride::test
