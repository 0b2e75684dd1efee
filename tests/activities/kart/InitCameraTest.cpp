// The race's intro camera: its drift and turn per frame, and the hand-over to the race camera at the start.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "KartSceneFixture.h"
#include "activities/kart/InitCamera.h"
#include "kits/scenekit/CameraFollow.h"

namespace kart::test {
namespace {

class InitCameraTest : public KartSceneFixture {};

TEST_F(InitCameraTest, ItDriftsAFrameTimeAFrameAndTurnsAFractionOfADegreeUntilTheRaceCameraTakesOver) {
  open(2);
  rs::SceneObject* intro = rs::SceneObject::find("initCamera");
  ASSERT_NE(intro, nullptr);
  rs::ObjectRef introRef(intro);
  rs::ObjectRef race = intro->getComponent<InitCamera>()->playerCamera;
  ASSERT_TRUE(race);
  EXPECT_FALSE(race->activeSelf());
  EXPECT_EQ(intro->tag, "MainCamera");

  const glm::vec3 from = intro->localPosition;
  const auto heading = [&] {
    const glm::vec3 f = intro->forward();
    return glm::degrees(std::atan2(f.x, f.z));
  };
  const float headingFrom = heading();
  const float pitchFrom = intro->forward().y;
  runFrames(60);
  const float dt = 1.0f / 60.0f;
  EXPECT_NEAR(glm::distance(intro->localPosition, from + glm::vec3(-60 * dt, 0.0f, 60 * dt)), 0.0f, 1e-3f);
  // 60 frames of 0.05° about the world's vertical axis: the heading turns, the pitch stays.
  EXPECT_NEAR(std::remainder(heading() - headingFrom, 360.0f), 3.0f, 1e-2f);
  EXPECT_NEAR(intro->forward().y, pitchFrom, 1e-4f);

  runUntil(openedAt + kCountdown + 0.1);
  EXPECT_FALSE(introRef);
  ASSERT_TRUE(race->activeInHierarchy());
  EXPECT_EQ(rs::SceneObject::findWithTag("MainCamera"), race.get());
  // The race camera chases the user's kart from behind.
  reading(record("30"));
  runFor(3.0);
  const glm::vec3 kart = user().object().position();
  const glm::vec3 behind = kart - user().object().forward() * 16.0f + glm::vec3(0.0f, 7.0f, 0.0f);
  EXPECT_LT(glm::distance(race->position(), behind), 8.0f);
}


}  // namespace
}  // namespace kart::test
