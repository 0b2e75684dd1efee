// A free ride rider on its route: the model faces back along the way it rides, level, whatever the segment.
#include "activities/freeride/FreeMotionPlayerCtrl.h"

#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/ui/PathFollower.h"
#include "support/EngineFixture.h"

namespace {

class FreeMotionPlayerCtrlTest : public rs::test::EngineFixture {
 protected:
  // As the rider template: the follower first, then the control that turns the model about.
  rs::SceneObject& rider(const std::shared_ptr<const rs::Route>& route, float speed) {
    rs::SceneObject& root = rs::SceneObject::create("Rider");
    auto& follower = root.addComponent<rs::PathFollower>();
    root.addComponent<FreeMotionPlayerCtrl>();
    follower.setRoute(route, 0);
    follower.setSpeed(speed);
    return root;
  }
};

void expectFacing(const rs::SceneObject& object, const glm::vec3& expected) {
  const glm::vec3 forward = object.forward();
  EXPECT_NEAR(forward.x, expected.x, 1e-5f);
  EXPECT_NEAR(forward.y, expected.y, 1e-5f);
  EXPECT_NEAR(forward.z, expected.z, 1e-5f);
}

TEST_F(FreeMotionPlayerCtrlTest, TheModelFacesBackAlongEachSegmentItRides) {
  // East 10, up and north 10 (a slope), west 10: one unit a frame.
  auto route = rs::Route::make({{0, 0, 0}, {10, 0, 0}, {10, 10, 10}, {0, 10, 10}}, false);
  rs::SceneObject& root = rider(route, 60.0f);
  struct Stop {
    int frames;
    glm::vec3 facing;
  };
  for (const Stop& stop : {Stop{5, {-1, 0, 0}}, Stop{10, {0, 0, -1}}, Stop{10, {1, 0, 0}}, Stop{5, {1, 0, 0}}}) {
    runFrames(stop.frames);
    expectFacing(root, stop.facing);
  }
  // Two riders on one segment turn alike.
  rs::SceneObject& second = rider(route, 60.0f);
  runFrames(3);
  expectFacing(second, {-1, 0, 0});
  expectFacing(root, {1, 0, 0});
}

}  // namespace
