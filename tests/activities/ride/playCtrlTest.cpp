/*
 * Checks how the computer riders take their speed from the user's, which way all riders face, and
 * the laps and model scale of each scene. During the ride a computer rider draws a new speed every
 * frame while the user stands; once the user moves, it holds the user's speed plus an offset for
 * 51 frames. Before the ride and after the finish its speed is left alone. The tests step single
 * frames and read the speed together with the rider's counter, where 0 marks a fresh draw.
 */
#include <gtest/gtest.h>

#include <set>

#include "RideSceneFixture.h"
#include "platform/core/Scene.h"

namespace {

using ride::test::RideSceneFixture;

class playCtrlShadow : public RideSceneFixture {};

TEST_F(playCtrlShadow, AStandingUserLetsEveryComputerRiderDriftEveryFrame) {
  openAndBegin("bike1");
  ASSERT_EQ(speedOf(user()), 0.0f);
  const auto others = npcs();
  std::vector<std::set<float>> seen(others.size());
  for (int frame = 0; frame < 20; ++frame) {
    module->frame();
    for (std::size_t i = 0; i < others.size(); ++i) {
      const float speed = speedOf(*others[i]);
      EXPECT_GE(speed, 0.0f);
      EXPECT_LE(speed, 2.5f);
      EXPECT_EQ(animatedSpeedOf(*others[i]), speed);
      EXPECT_EQ(control(*others[i]).second, 0);
      seen[i].insert(speed);
    }
  }
  // More than 15 different values in 20 frames show that the speed is not held, with some room for
  // chance repeats.
  for (const auto& values : seen) EXPECT_GT(values.size(), 15u);
}

TEST_F(playCtrlShadow, AMovingUserGetsANewOffsetEvery51FramesAndNegativeResultsBecomeTwo) {
  openAndBegin("bike1");
  const auto others = npcs();
  ASSERT_EQ(others.size(), 4u);
  for (std::size_t i = 0; i < others.size(); ++i) {
    control(*others[i]).npcLevel = i < 2 ? 0 : 2;
    // Starting all counters at 0 makes the four riders draw on the same frames.
    control(*others[i]).second = 0;
  }
  // 0.01 already counts as moving; an offset below −0.01 would make the speed negative.
  mover().changePlayerSpeed(0.01f);
  std::vector<std::vector<int>> resets(others.size());
  std::vector<float> drawn(others.size());
  for (std::size_t i = 0; i < others.size(); ++i) drawn[i] = speedOf(*others[i]);
  int floors = 0;
  for (int frame = 1; frame <= 3 * 51; ++frame) {
    module->frame();
    for (std::size_t i = 0; i < others.size(); ++i) {
      const float speed = speedOf(*others[i]);
      // Between draws the speed must be exactly the one drawn last.
      if (control(*others[i]).second != 0) {
        EXPECT_EQ(speed, drawn[i]) << "frame " << frame;
        continue;
      }
      resets[i].push_back(frame);
      drawn[i] = speed;
      // The highest offset is 0 for level 0 and 2 for level 2, so a user at 0.01 gives at most
      // 0.01 or 2.01. An offset of −0.5 would give −0.49, which is replaced by 2.
      const float highest = i < 2 ? 0.01f : 2.01f;
      EXPECT_TRUE(speed == 2.0f || (speed > 0.0f && speed <= highest)) << speed;
      if (i < 2 && speed == 2.0f) ++floors;
    }
  }
  for (const auto& frames : resets) EXPECT_EQ(frames, (std::vector<int>{51, 102, 153}));
  // Two level 0 riders draw three times each, so at least one negative result is all but certain.
  EXPECT_GT(floors, 0);

  // At 9 units a second the offsets stay within [−1, 0] for levels 0 and 1, [−1, 2] for level 2.
  mover().changePlayerSpeed(9.0f);
  // Three intervals and a little more, so every rider has drawn from the new speed.
  runFor(51 * 3 / 60.0 + 0.1);
  for (std::size_t i = 0; i < others.size(); ++i) {
    const float speed = speedOf(*others[i]);
    EXPECT_GE(speed, 8.0f) << i;
    EXPECT_LE(speed, i < 2 ? 9.0f : 11.0f) << i;
  }
}

TEST_F(playCtrlShadow, ComputerRidersAreStillBeforeTheRideAndKeepTheirSpeedAfterTheFinish) {
  open("bike1");
  runFor(3.0);
  for (auto* npc : npcs()) EXPECT_EQ(speedOf(*npc), 0.0f);
  runUntil(openedAt + kCountdown + 0.05);
  mover().isStart = false;  // as the finish leaves it
  for (auto* npc : npcs()) movePlayer::setRiderSpeed(*npc, 7.0f);
  runFor(2.0);
  for (auto* npc : npcs()) EXPECT_EQ(speedOf(*npc), 7.0f);
}

TEST_F(playCtrlShadow, EveryRiderIsUprightAndFacesAgainstItsDirectionOfTravel) {
  openAndBegin("bike1");
  mover().changePlayerSpeed(9.0f);
  runFor(20.0);
  for (auto* rider : riders()) {
    const auto* follower = rider->getComponent<rs::PathFollower>();
    const glm::vec3 travel = follower->route()->directionAt(follower->routePosition());
    // Leaving out the height lets the comparison hold on slopes, where a rider stays upright
    // instead of pitching with the road.
    const glm::vec3 level = glm::normalize(glm::vec3(travel.x, 0.0f, travel.z));
    const glm::vec3 facing = rider->forward();
    EXPECT_NEAR(facing.y, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(facing, level), -1.0f, 1e-4f);
  }
}

// The scene also becomes the test's name suffix, so it must be unique and use only characters that
// gtest accepts in names.
struct SceneLapsCase {
  const char* scene;
  int rounds;
  float scale;
};

class playCtrlLaps : public RideSceneFixture, public ::testing::WithParamInterface<SceneLapsCase> {};

TEST_P(playCtrlLaps, LapsAndModelScaleFollowTheScene) {
  const SceneLapsCase c = GetParam();
  open(c.scene);
  // Without the expected scene, the laps and scales would be compared with the wrong row.
  ASSERT_EQ(activeScene(), c.scene);
  for (auto* rider : riders()) {
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(control(*rider).shouldRounds, c.rounds);
    EXPECT_EQ(rider->localScale, glm::vec3(c.scale));
  }
}

// The models are built at 1.2; scenes that leave the scale keep it.
INSTANTIATE_TEST_SUITE_P(EveryRideScene, playCtrlLaps,
                         ::testing::Values(SceneLapsCase{"bike1", 4, 1.0f}, SceneLapsCase{"bike2", 4, 1.0f},
                                           SceneLapsCase{"bike3", 4, 1.0f}, SceneLapsCase{"bike4", 2, 1.2f},
                                           SceneLapsCase{"boat1", 3, 1.2f}, SceneLapsCase{"boat2", 3, 1.2f},
                                           SceneLapsCase{"boat3", 4, 1.5f}, SceneLapsCase{"boat4", 4, 1.5f},
                                           SceneLapsCase{"VRBoatHome", 2, 1.2f}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
