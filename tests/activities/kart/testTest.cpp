// The cheering spectator: its frame count, one cheer for frames 201 to 220, and its pose.
#include <gtest/gtest.h>

#include "activities/kart/test.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Animator.h"
#include "support/EngineFixture.h"

namespace {

class CheeringTest : public rs::test::EngineFixture {};

TEST_F(CheeringTest, ItCheersForTwentyFramesAfterTwoHundredAndLogsItOnce) {
  rs::SceneObject& fan = rs::SceneObject::create("fan");
  auto& animator = fan.addComponent<rs::Animator>();
  auto& cheer = fan.addComponent<test>();
  runFrames(1);
  // The first frame has started it (2.1) and counted once (2, then 2 again as every frame sets it).
  EXPECT_EQ(cheer.a, 2);
  EXPECT_EQ(animator.getFloat("Speed"), 2.0f);
  std::vector<int> cheering;
  for (int frame = 0; frame < 260; ++frame) {
    runFrames(1);
    if (animator.getBool("Cheer")) cheering.push_back(cheer.a);
  }
  ASSERT_FALSE(cheering.empty());
  EXPECT_EQ(cheering.front(), 201);
  EXPECT_EQ(cheering.back(), 220);
  EXPECT_EQ(cheering.size(), 20u);
  EXPECT_TRUE(cheer.s);
  EXPECT_EQ(countOf(rs::LogKind::Log, "asdfasd"), 1);
  // Turned half round, upright.
  EXPECT_NEAR(glm::distance(fan.forward(), glm::vec3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-5f);
}

}  // namespace
