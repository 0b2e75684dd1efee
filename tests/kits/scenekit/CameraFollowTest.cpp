// The chase camera: where it heads for behind its target, how fast it closes in, and how it turns.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "kits/scenekit/CameraFollow.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

// A camera with a CameraFollow chases a target standing at (10, 0, 20) and facing +x. The tests
// compare its position and heading after whole frames or after one fixedUpdate() called by hand.
// The camera object is declared before the component because members are initialised in that
// order.
class CameraFollowTest : public rs::test::EngineFixture {
 protected:
  rs::SceneObject& target = rs::SceneObject::create("target");
  rs::SceneObject& camera = rs::SceneObject::create("camera");
  CameraFollow& follow = camera.addComponent<CameraFollow>();

  void SetUp() override {
    follow.target = target;
    target.localPosition = {10.0f, 0.0f, 20.0f};
    // Heading 90°: facing +x.
    target.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  }
  // Degrees around the vertical axis, 0 along +z and 90 along +x, the same sense as the target's
  // rotation.
  float cameraHeading() const {
    const glm::vec3 f = camera.forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

TEST_F(CameraFollowTest, ItClosesInOnThePlaceBehindTheTargetByFrameTimeTimesSmoothAndLooksFourDegreesShort) {
  follow.distanceAway = 6.0f;
  follow.offset = {0.0f, 3.0f, 0.0f};
  const glm::vec3 wanted = follow.wantedPosition(target);
  // Six units back along +x from x = 10 gives 4, and the offset lifts y to 3.
  EXPECT_NEAR(glm::distance(wanted, glm::vec3(4.0f, 3.0f, 20.0f)), 0.0f, 1e-4f);
  runFrames(1);
  // Taken after the first frame, so the expected move covers just the one step called next.
  const glm::vec3 start = camera.position();
  follow.fixedUpdate();
  // 60 frames a second: t = 5 / 60 of the way.
  const glm::vec3 expected = start + (wanted - start) * (5.0f / 60.0f);
  EXPECT_NEAR(glm::distance(camera.position(), expected), 0.0f, 1e-4f);
  // The target's 90 less 4. Pitch and roll stay level even though the camera heads for a place 3
  // units above the target.
  EXPECT_NEAR(cameraHeading(), 86.0f, 1e-3f);
  EXPECT_NEAR(camera.eulerAngles().x, 0.0f, 1e-3f);
  EXPECT_NEAR(camera.eulerAngles().z, 0.0f, 1e-3f);

  // With a large smooth it lands on the place at once.
  follow.smooth = 1000.0f;
  // 1000 / 60 is far above 1, so the fraction has to be capped at 1 or the camera would overshoot.
  follow.fixedUpdate();
  EXPECT_NEAR(glm::distance(camera.position(), wanted), 0.0f, 1e-4f);
}

TEST_F(CameraFollowTest, ASmoothOfZeroLeavesTheCameraWhereItIsButStillTurnsIt) {
  follow.smooth = 0.0f;
  camera.localPosition = {-3.0f, 2.0f, 1.0f};
  runFrames(10);
  // Compared exactly: a fraction of zero must add nothing over all ten frames.
  EXPECT_EQ(camera.position(), glm::vec3(-3.0f, 2.0f, 1.0f));
  EXPECT_NEAR(cameraHeading(), 86.0f, 1e-3f);
}

TEST_F(CameraFollowTest, WithoutATargetNothingMoves) {
  follow.target = {};
  camera.localPosition = {1.0f, 1.0f, 1.0f};
  runFrames(5);
  EXPECT_EQ(camera.position(), glm::vec3(1.0f));
  EXPECT_EQ(camera.localRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace
