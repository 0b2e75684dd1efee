/*
 * Opens ride scenes through the shared fixture and checks how the Init component seats riders,
 * names them and sets their speeds. Some tests let the opening countdown run on the clock; others
 * stop its routines and trigger one method by name, as the host would, so that a speed change has
 * a single cause. Results are read back from the rider objects after stepping frames. The pool of
 * speed rates is shared state: the methods under test fill it and use it up, so the tests copy it
 * before they trigger a draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "RideSceneFixture.h"
#include "bridge/RankingClass.h"
#include "platform/core/Log.h"
#include "platform/ui/Animator.h"

namespace {

using ride::test::RideSceneFixture;

class InitDriver : public RideSceneFixture {
 protected:
  /// The speeds a rider is given from now on, one entry per change, with the clock time of each.
  struct Change {
    double time;
    float speed;
  };
  // The speed is read before the first frame, so a change made in that frame is already recorded.
  // Each entry carries the clock time after the frame that made it. Setting the speed a rider
  // already has leaves no entry.
  std::vector<Change> changesOf(rs::SceneObject& rider, double seconds) {
    std::vector<Change> out;
    float last = speedOf(rider);
    const double until = now() + seconds;
    while (now() < until) {
      module->frame();
      const float speed = speedOf(rider);
      if (speed == last) continue;
      last = speed;
      out.push_back({now(), speed});
    }
    return out;
  }
  /// A computer rider that the host reaches by its object's name.
  rs::SceneObject& namedNpc() {
    // Two riders can be copies of the same model and share a name, and a lookup by name yields one
    // object. Only a rider the lookup returns will receive a call addressed by its name.
    for (auto* npc : npcs())
      if (rs::SceneObject::find(npc->name()) == npc) return *npc;
    throw std::runtime_error("no computer rider with a name of its own");
  }
  /// Opens a scene whose countdown is stopped, so only the calls under test change the riders' speeds.
  void openQuiet(const std::string& scene) {
    open(scene);
    driver().stopAllRoutines();
  }
};

TEST_F(InitDriver, TheCountdownCheersSixSecondsCountsThreeAndBeginsTheRide) {
  open("bike1");
  rs::SceneObject* cheer = driver().cheerMusic.get();
  rs::SceneObject* count = driver().cutDownMusic.get();
  ASSERT_NE(cheer, nullptr);
  ASSERT_NE(count, nullptr);
  EXPECT_FALSE(count->activeSelf());
  // The small margin past six seconds lets the frame of that mark run first. The cheer still
  // exists here, beside the count, and is gone by 8.1 s, while the ride begins only at about 9 s.
  runUntil(openedAt + 6.05);
  EXPECT_TRUE(count->activeSelf());
  EXPECT_TRUE(driver().cheerMusic);
  runUntil(openedAt + 8.1);
  EXPECT_FALSE(driver().cheerMusic);
  EXPECT_FALSE(mover().isStart);
  runUntil(openedAt + 9.05);
  EXPECT_TRUE(mover().isStart);
  EXPECT_FALSE(hud().StartTime.empty());
  // The rider's own camera takes over from the overview camera.
  EXPECT_FALSE(mover().beginCamera);
  ASSERT_TRUE(mover().playerCamera);
  EXPECT_EQ(mover().playerCamera->parent(), &user());
  EXPECT_TRUE(mover().playerCamera->activeInHierarchy());
  EXPECT_EQ(mover().playerCamera->tag, "MainCamera");
}

TEST_F(InitDriver, PaceLevelFollowsTheScene) {
  for (const auto& [scene, base] : std::vector<std::pair<std::string, float>>{
           {"bike2", 14.0f}, {"boat1", 8.0f}, {"VRBoatHome", 8.0f}, {"bike4", 14.0f}, {"boat4", 8.0f}}) {
    restart();
    open(scene);
    EXPECT_EQ(driver().npcBaseSpeed, base) << scene;
    ASSERT_EQ(driver().infoList.size(), 5u);
    // The list is keyed by the rider index written as text, "0" to "4", and each entry must point
    // at the start point and path of the same index.
    for (int i = 0; i < 5; ++i) {
      const playerInfo& info = driver().infoList.at(std::to_string(i));
      EXPECT_EQ(info.bornPoint, driver().bornPoint[static_cast<std::size_t>(i)].get());
      EXPECT_EQ(info.path, driver().path[static_cast<std::size_t>(i)]);
    }
    const auto& rates = driver().npcSpeedRateList;
    // Five riders less the user leave four computer riders, so the pool holds one rate for each.
    ASSERT_EQ(rates.size(), 4u);
    for (float rate : rates) {
      EXPECT_GE(rate, 1.0f);
      EXPECT_LE(rate, 1.4f);
    }
  }
}

TEST_F(InitDriver, BeginMoveNpcGivesEachComputerRiderOneRateAndSkipsTheUser) {
  // The user sits last, first and in the middle, so a loop that hands out rates by position
  // instead of skipping the user would fail in at least one case.
  for (int userIndex : {4, 0, 2}) {
    restart();
    open("bike1", [&] { driver().randomIndex = userIndex; });
    driver().stopAllRoutines();
    SCOPED_TRACE(userIndex);
    const auto all = riders();
    ASSERT_EQ(&user(), all[static_cast<std::size_t>(userIndex)]);
    // Copied before the call, because handing out the rates empties the pool. A multiset ignores
    // the order of the draw but still counts equal rates.
    std::multiset<float> pool(driver().npcSpeedRateList.begin(), driver().npcSpeedRateList.end());
    call("Init", "beginMoveNPC");
    module->frame();
    EXPECT_TRUE(driver().npcSpeedRateList.empty());
    std::multiset<float> given;
    for (int k = 0; k < 5; ++k) {
      const float speed = speedOf(*all[static_cast<std::size_t>(k)]);
      if (k == userIndex) {
        EXPECT_EQ(speed, 0.0f);
        continue;
      }
      EXPECT_EQ(animatedSpeedOf(*all[static_cast<std::size_t>(k)]), speed);
      given.insert(speed);
    }
    std::multiset<float> expected;
    // With the cycling base speed 14 and the coefficient 0.5, a rate of 1.2 gives 1.2 × 14 × 0.5 =
    // 8.4.
    for (float rate : pool) expected.insert(rate * 14.0f * 0.5f);
    EXPECT_EQ(given, expected);
    // An empty pool leaves the speeds alone.
    for (auto* npc : npcs()) movePlayer::setRiderSpeed(*npc, 3.0f);
    // Rates from 1.0 to 1.4 give speeds of 7 to 9.8, so a rider still at 3 cannot have been given
    // a new one.
    call("Init", "beginMoveNPC");
    module->frame();
    for (auto* npc : npcs()) EXPECT_EQ(speedOf(*npc), 3.0f);
  }
}

TEST_F(InitDriver, StandardRulesRefillsThePoolAndSetsARateTimesTheBaseSpeedAFrameLater) {
  openQuiet("boat2");
  rs::SceneObject& npc = namedNpc();
  driver().npcSpeedRateList.clear();
  call("Init", "standardRules", npc.name());
  module->frame();
  // The work takes two frames: the first refills the pool and leaves the speed at 0, the second
  // draws the rate and empties the pool. The copy has to be taken between them.
  const std::vector<float> pool = driver().npcSpeedRateList;
  ASSERT_EQ(pool.size(), 4u);
  EXPECT_EQ(speedOf(npc), 0.0f);
  module->frame();
  EXPECT_TRUE(driver().npcSpeedRateList.empty());
  const float speed = speedOf(npc);
  // Any rate but the last of the pool, times the rowing base speed 8 without a coefficient.
  const bool fromPool = std::any_of(pool.begin(), pool.end() - 1, [&](float r) { return r * 8.0f == speed; });
  EXPECT_TRUE(fromPool) << speed;
}

TEST_F(InitDriver, BurstsBelowEightSlowTheRiderAndFromEightSpeedItUpOneStepASecond) {
  struct Case {
    const char* speedArgument;
    float startSpeed;
    float sign;
    float stop;  // the band edge at which a burst ends early
  };
  // The arguments lie on either side of the threshold 8. Eight of the smallest steps cover 2.88
  // and fall short of either edge (3.5 and 4.5 away), while eight of the largest cover 5.76 and
  // would pass it, so both ways of ending can occur.
  for (const Case c : {Case{"7.9", 9.5f, -1.0f, 6.0f}, Case{"8", 6.5f, 1.0f, 11.0f}}) {
    restart();
    openQuiet("bike1");
    rs::SceneObject& npc = namedNpc();
    movePlayer::setRiderSpeed(npc, c.startSpeed);
    call("Init", "changeNpcSpeedBase", std::string(c.speedArgument) + "," + npc.name());
    // The first change may come up to 30.5 s after opening and up to seven more follow a second
    // apart, so 40 s covers the whole burst.
    const auto changes = changesOf(npc, 30.0 + 10.0);
    SCOPED_TRACE(c.speedArgument);
    ASSERT_FALSE(changes.empty());
    EXPECT_LE(changes.size(), 8u);
    EXPECT_LT(changes.front().time - openedAt, 30.5);
    float previous = c.startSpeed;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      const float step = changes[i].speed - previous;
      const bool atEdge = changes[i].speed == c.stop;
      // The step that reaches the edge may be cut short, so its size is not checked, only that
      // nothing follows it.
      if (atEdge) {
        EXPECT_EQ(i, changes.size() - 1) << "a burst ends at the edge of its band";
      } else {
        EXPECT_GE(step * c.sign, 0.36f - 1e-4f) << i;
        EXPECT_LE(step * c.sign, 0.72f + 1e-4f) << i;
      }
      if (i > 0) {
        EXPECT_NEAR(changes[i].time - changes[i - 1].time, 1.0, 0.02);
      }
      previous = changes[i].speed;
    }
    if (changes.back().speed != c.stop) {
      EXPECT_GE(changes.size(), 3u);
    }
    EXPECT_EQ(animatedSpeedOf(npc), changes.back().speed);
  }
}

TEST_F(InitDriver, ABurstThatFindsTheRiderAboveElevenSetsElevenAndEndsAtOnce) {
  openQuiet("bike1");
  rs::SceneObject& npc = namedNpc();
  movePlayer::setRiderSpeed(npc, 11.5f);
  call("Init", "secondPartNpcSpeed", "9," + npc.name());
  const auto changes = changesOf(npc, 40.0);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].speed, 11.0f);
  EXPECT_EQ(animatedSpeedOf(npc), 11.0f);
}

TEST_F(InitDriver, ThirdPartBurstsOnlyRiderCopiesAndLogsTheSecondRidersSpeed) {
  openQuiet("bike1");
  rs::SceneObject& npc = namedNpc();
  // Any other rider with this name is renamed first, so that the call by name reaches the chosen
  // computer rider.
  for (auto* rider : riders())
    if (rider->name() == "Player 2(Clone)") rider->setName("Player 2 elsewhere");
  npc.setName("Player 2(Clone)");
  movePlayer::setRiderSpeed(npc, 7.0f);
  call("Init", "thirdPartNpcSpeed", "Player 2(Clone)");
  module->frame();
  EXPECT_TRUE(logged("   修改后的速度为：Player 2(Clone):7"));
  const auto changes = changesOf(npc, 40.0);
  ASSERT_FALSE(changes.empty());
  EXPECT_GT(changes.front().speed, 7.0f);

  // An object that is not a copy of a rider model is left alone.
  npc.setName("Someone");
  movePlayer::setRiderSpeed(npc, 7.0f);
  call("Init", "thirdPartNpcSpeed", "Someone,true");
  // The wait is as long as the one that showed a burst above, so an empty list means that none was
  // started.
  EXPECT_TRUE(changesOf(npc, 40.0).empty());
}

TEST_F(InitDriver, NicknamesComeFromEachRidersBandAndModelsFollowTheListRule) {
  const std::vector<std::string> names = playerInfo().NPCNames;
  ASSERT_EQ(names.size(), 74u);
  std::set<std::string> firstModels;
  std::set<int> users;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    ModuleSettings settings;
    settings.seed = seed;
    restart(settings);
    ConfigP::nickName = "测试骑手";
    open("bike1");
    const auto all = riders();
    users.insert(driver().randomIndex);
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " rider " + std::to_string(k + 1));
      rs::SceneObject& rider = *all[static_cast<std::size_t>(k)];
      // Rider k uses one of the models k … 4 of the list; rider 5 always the fifth.
      const std::string model = rider.name();
      // "Player " takes up indexes 0 to 6, so index 7 is the model digit: "Player 3(Clone)" gives
      // 3. The next check compares the whole name, so a name of another form fails there.
      const int number = model[7] - '0';
      EXPECT_EQ(model, "Player " + std::to_string(number) + "(Clone)");
      if (k < 4) {
        EXPECT_GE(number, k + 1);
        EXPECT_LE(number, 4);
      } else {
        EXPECT_EQ(number, 5);
      }
      if (k == 0) firstModels.insert(model);
      if (k == driver().randomIndex) {
        EXPECT_EQ(label(rider), "测试骑手");
        EXPECT_TRUE(control(rider).isPlayer);
        continue;
      }
      EXPECT_FALSE(control(rider).isPlayer);
      const int first = Init::kNameBandFirst[static_cast<std::size_t>(k)];
      const int end = Init::kNameBandEnd[static_cast<std::size_t>(k)];
      // The band runs from `first` up to but not including `end`, and a search that finds nothing
      // returns the band's end.
      const bool inBand = std::find(names.begin() + first, names.begin() + end, label(rider)) != names.begin() + end;
      EXPECT_TRUE(inBand) << label(rider);
    }
  }
  // Over the 24 seeds the first rider must show at least two models and the user at least three
  // places, so a fixed choice would not pass.
  EXPECT_GT(firstModels.size(), 1u);
  EXPECT_GT(users.size(), 2u);
}

// The device type picks the animation: "running" puts runners into a bike scene, while "boat" in a
// boat scene gives rowers.
TEST_F(InitDriver, RunnersRideTheRunningModels) {
  ConfigP::deviceType = "running";
  open("bike3");
  for (auto* rider : riders()) EXPECT_EQ(rider->getComponent<rs::Animator>()->controller, "Runner");
  restart();
  ConfigP::deviceType = "boat";
  open("boat3");
  for (auto* rider : riders()) EXPECT_EQ(rider->getComponent<rs::Animator>()->controller, "Rower");
}

}  // namespace
