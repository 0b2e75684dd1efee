// The race's rules on the karts: weapons and their effects and timing, the glove, speed pads, boxes, computer
// karts firing and pacing themselves, and the finish.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "KartSceneFixture.h"
#include "platform/ui/Animator.h"

namespace kart::test {
namespace {

// Runs the race frame by frame and checks what weapons, gloves, pads, boxes and the finish do to
// the karts. SetUp leaves a running race with the boxes cleared, and a test then arranges its
// karts with teleport, a speed reading or a parked weapon and lets the clock run. Results are read
// back through hasEffect, moveLen, the sound list and the scene's objects. Times count from a
// now() taken around the event, so a pair of checks can sit just before and just after a deadline.
class RaceTest : public KartSceneFixture {
 protected:
  void SetUp() override {
    KartSceneFixture::SetUp();
    openAndStart(1);
    // Tests that need a box place their own; one left on the track could hand a kart a weapon in
    // the middle of a measurement.
    clearBoxes();
  }
  /// The hit notices under the HUD.
  std::vector<rs::SceneObject*> notices() { return objectsNamed("hitTipsPanel(Clone)", &hud().object()); }
};

TEST_F(RaceTest, ABombStunsForTwoSecondsAndAShellSlowsForTwoWithTheirSoundAndNotice) {
  struct Case {
    int weapon;
    CarParticleType effect;
    const char* notice;
    const char* picture;
    float movedInOneSecond;  // at 30 a second: stunned, or slowed to 10 a second
  };
  // Both cases use the same kart in the same race, so the second relies on the first having run to
  // 2.1 s, when its effect and notice are gone.
  for (const Case c : {Case{0, CarParticleType::SettleDown, "击中，眩晕2秒", "FlyBomb", 0.0f},
                       Case{1, CarParticleType::SlowDown, "击中，速度减慢2秒", "GreenTur", 10.0f}}) {
    SCOPED_TRACE(c.weapon);
    reading(record("30"));
    // The weapon lies one unit ahead in the kart's own lane, near enough to be met within the two
    // frames below. The reference turns false once the object is destroyed.
    rs::ObjectRef weapon = parkedWeapon(c.weapon, user().moveLen + 1.0f, user().xOffset);
    const std::size_t soundsBefore = sounds().size();
    module->frame();
    module->frame();
    const double hitAt = now();
    EXPECT_TRUE(user().hasEffect(c.effect));
    EXPECT_FALSE(weapon);
    ASSERT_EQ(sounds().size(), soundsBefore + 1);
    EXPECT_EQ(sounds().back(), "Bomb");
    ASSERT_EQ(notices().size(), 1u);
    rs::SceneObject& notice = *notices().front();
    EXPECT_EQ(notice.localScale, glm::vec3(0.5f));
    EXPECT_EQ(notice.findChild("HitText")->getComponent<rs::Text>()->text, c.notice);
    EXPECT_EQ(notice.findChild("PropSprite")->getComponent<rs::Image>()->sprite, c.picture);

    const float before = user().moveLen;
    runUntil(hitAt + 1.0);
    // Without an effect the kart would cover about 30 in this second, far outside the tolerance
    // for either 0 or 10.
    EXPECT_NEAR(user().moveLen - before, c.movedInOneSecond, 0.5f);
    runUntil(hitAt + 1.9);
    EXPECT_TRUE(user().hasEffect(c.effect));
    EXPECT_EQ(notices().size(), 1u);
    runUntil(hitAt + 2.1);
    EXPECT_FALSE(user().hasEffect(c.effect));
    EXPECT_TRUE(notices().empty());
  }
}

// The 20 that brings a kart from 30 down to 10 would bring 8 to −12. The kart has to stand still,
// not roll backwards.
TEST_F(RaceTest, ASlowedKartAtEightStopsAndAHitOfAnActiveKindNeitherRestartsNorLengthensIt) {
  reading(record("8"));
  user().PlayParticle(CarParticleType::SlowDown, true, 2.0f);
  const double from = now();
  const float before = user().moveLen;
  runUntil(from + 1.0);
  EXPECT_EQ(user().moveLen, before);
  // This second hit comes one second into the first. Restarting would carry the effect to 3 s and
  // adding would carry it to 4 s, so the checks at 1.95 and 2.05 rule out both.
  user().PlayParticle(CarParticleType::SlowDown, true, 2.0f);
  runUntil(from + 1.95);
  EXPECT_TRUE(user().hasEffect(CarParticleType::SlowDown));
  runUntil(from + 2.05);
  EXPECT_FALSE(user().hasEffect(CarParticleType::SlowDown));
  // Only the first visual was made.
  EXPECT_TRUE(objectsNamed("SlowDownEffect(Clone)", &user().object()).empty());
}

TEST_F(RaceTest, APadBoostsTheKartToNinetyForTwoSecondsUnlessItIsStunned) {
  const float pad = 0.15f * game().pathLen;  // the canyon road's first pad, in lane 9
  reading(record("30"));
  // Six units short of the pad at 30 a second is 0.2 s of driving, which is the time run next.
  teleport(user(), pad - 6.0f, 9.0f);
  runFor(0.2);
  ASSERT_TRUE(user().hasEffect(CarParticleType::SpeedUp));
  EXPECT_EQ(sounds().back(), "SpeedUp");
  const double boostedAt = now();
  const float before = user().moveLen;
  runUntil(boostedAt + 1.0);
  // 40 after the frame's ceiling, 90 in each fixed step.
  EXPECT_NEAR(user().moveLen - before, 90.0f, 2.5f);
  runUntil(boostedAt + 2.1);
  EXPECT_FALSE(user().hasEffect(CarParticleType::SpeedUp));

  // Stunned on a pad: the stun comes after the boost.
  user().PlayParticle(CarParticleType::SettleDown, true, 1.0f);
  // The boost is started last and both effects are active, so the order in which they start does
  // not decide which one moves the kart.
  user().PlayParticle(CarParticleType::SpeedUp, true, 1.0f);
  const float stunnedAt = user().moveLen;
  runFor(0.5);
  EXPECT_EQ(user().moveLen, stunnedAt);
}

TEST_F(RaceTest, AGloveStunsTheKartsBesideItForASecondButNeverItsOwnKart) {
  reading(record("0"));
  // No lane is given, so the karts draw level with the user while staying in their own lanes. That
  // puts two within the glove's reach and two beyond it.
  for (std::size_t i = 0; i < 4; ++i) teleport(opponent(i), user().moveLen);
  user().LaunchProps(CurrentProp::Gloves);
  EXPECT_EQ(sounds().back(), "Hit");
  EXPECT_TRUE(audio().source.loop);
  module->frame();
  module->frame();
  const double at = now();
  EXPECT_FALSE(user().hasEffect(CarParticleType::SettleDown));
  EXPECT_FALSE(opponent(0).hasEffect(CarParticleType::SettleDown));  // lane −18: out of reach
  EXPECT_TRUE(opponent(1).hasEffect(CarParticleType::SettleDown));   // lane −9
  EXPECT_TRUE(opponent(2).hasEffect(CarParticleType::SettleDown));   // lane 9
  EXPECT_FALSE(opponent(3).hasEffect(CarParticleType::SettleDown));
  // The glove went with its hits; the stuns last a second.
  EXPECT_TRUE(objectsNamed("Glove(Clone)", &user().object()).empty());
  runUntil(at + 0.95);
  EXPECT_TRUE(opponent(1).hasEffect(CarParticleType::SettleDown));
  runUntil(at + 1.05);
  EXPECT_FALSE(opponent(1).hasEffect(CarParticleType::SettleDown));
  // The hit sound loops for four seconds, then the source stops.
  runUntil(at + 3.9);
  // The stuns ended at about one second, so the sound keeps its own four seconds and does not stop
  // with the glove or its effects.
  EXPECT_TRUE(audio().source.playing);
  runUntil(at + 4.1);
  EXPECT_FALSE(audio().source.playing);
  EXPECT_EQ(audio().source.clip, "");
}

TEST_F(RaceTest, AGloveThatMeetsNoKartStaysFourSeconds) {
  // The jump of 500 leaves the other karts far behind, so nothing ends the glove early. One that
  // hits a kart is gone within two frames.
  teleport(user(), user().moveLen + 500.0f);
  user().LaunchProps(CurrentProp::Gloves);
  const double at = now();
  runUntil(at + 3.9);
  EXPECT_EQ(objectsNamed("Glove(Clone)", &user().object()).size(), 1u);
  runUntil(at + 4.1);
  EXPECT_TRUE(objectsNamed("Glove(Clone)", &user().object()).empty());
}

TEST_F(RaceTest, ABoxGivesItsWeaponReplacingTheOneHeldAndAlwaysPutsANewBoxOnTheTrack) {
  // At 20 a second the boxes, 30 and 60 ahead, are reached after about 1.5 s and 3 s. The checks
  // follow at 1.8 s and 3.4 s, each a little after its pickup.
  reading(record("20"));
  const float ahead = user().moveLen + 30.0f;
  boxAt(0, ahead, 0.0f);
  boxAt(2, ahead + 30.0f, 0.0f);
  module->frame();
  // The count is taken with both boxes in place, so the same count after a pickup means that a new
  // box has replaced the one taken.
  const std::size_t count = PropCtrl::Instance->boxCount();
  runFor(1.8);
  EXPECT_EQ(user().curProp, CurrentProp::Bomb);
  EXPECT_EQ(sounds().back(), "Pickup");
  EXPECT_EQ(PropCtrl::Instance->boxCount(), count);
  runFor(1.6);
  // The bomb from the first box was never fired, so this pickup also shows that a held weapon is
  // overwritten, not kept.
  EXPECT_EQ(user().curProp, CurrentProp::Gloves);
  EXPECT_EQ(PropCtrl::Instance->boxCount(), count);
  module->frame();
  EXPECT_EQ(hud().PropImg->sprite, "Gloves");
}

TEST_F(RaceTest, ABoxTwoKartsMeetInOneStepIsTakenOnce) {
  reading(record("0"));
  const float d = user().moveLen + 200.0f;
  // The box lies midway between the two karts, four units from each, so both can touch it in the
  // same step.
  teleport(user(), d - 4.0f);
  teleport(opponent(1), d + 4.0f, 0.0f);
  boxAt(1, d, 0.0f);
  module->frame();
  const std::size_t count = PropCtrl::Instance->boxCount();
  runFor(0.1);
  const bool userHasIt = user().curProp == CurrentProp::GreenTur;
  // A computer kart fires at once and so no longer holds what it picked up. Its pickup has to be
  // recognised by the shell on the track.
  const bool opponentFiredIt = !objectsNamed("GreenTur(Clone)").empty();
  // Unequal flags mean that exactly one kart got the weapon; both or neither would fail.
  EXPECT_NE(userHasIt, opponentFiredIt);
  EXPECT_EQ(PropCtrl::Instance->boxCount(), count);
}

TEST_F(RaceTest, AComputerKartFiresWhatItHoldsAtOnceIntoTheLaneItsOffsetGivesAndTheUserOnlyOnTheButton) {
  opponent(0).curProp = CurrentProp::Bomb;
  const float from = opponent(0).moveLen;
  const std::size_t soundsBefore = sounds().size();
  module->frame();
  EXPECT_EQ(opponent(0).curProp, CurrentProp::NoProp);
  const auto bombs = objectsNamed("FlyBomb(Clone)");
  ASSERT_EQ(bombs.size(), 1u);
  const PropMove& bomb = *bombs.front()->getComponent<PropMove>();
  // This kart rides in lane −18, so the bomb goes one lane inwards from its own.
  EXPECT_EQ(bomb.xOffset, -9.0f);
  // The weapon starts 20 ahead of the kart. The tolerance covers what the kart itself drives
  // during the frame, since its position was read before it.
  EXPECT_NEAR(bomb.startPosLen, from + 20.0f, 1.0f);
  EXPECT_EQ(sounds().size(), soundsBefore);  // no sound for a computer kart

  // The user's kart holds its weapon until the button; nothing is fired while holding none.
  user().curProp = CurrentProp::GreenTur;
  runFor(0.5);
  EXPECT_EQ(user().curProp, CurrentProp::GreenTur);
  hud().PlayerLaunchProps();
  EXPECT_EQ(user().curProp, CurrentProp::NoProp);
  EXPECT_EQ(sounds().back(), "Fire");
  const auto shells = objectsNamed("GreenTur(Clone)");
  ASSERT_EQ(shells.size(), 1u);
  const PropMove& shell = *shells.front()->getComponent<PropMove>();
  EXPECT_EQ(shell.xOffset, user().xOffset);
  const float launched = shell.moveLen;
  runFor(1.0);
  EXPECT_NEAR(shell.moveLen - launched, 100.0f, 2.5f);
  hud().PlayerLaunchProps();
  // The second press comes with nothing held. The two weapons counted are the computer kart's bomb
  // and the user's shell, both still flying.
  EXPECT_EQ(objectsNamed("GreenTur(Clone)").size() + objectsNamed("FlyBomb(Clone)").size(), 2u);
}

TEST_F(RaceTest, AMissedWeaponCirclesTheTrackUntilAKartMeetsIt) {
  // The user stands between two lanes and fires a shell ahead into its own lane: the shell meets the user's kart
  // only near the end of its first lap. A bomb flies between the other lanes, where no kart meets it, lap after lap.
  teleport(user(), user().moveLen, 13.5f);
  user().curProp = CurrentProp::GreenTur;
  hud().PlayerLaunchProps();
  const rs::ObjectRef shell = objectsNamed("GreenTur(Clone)").front();
  // The bomb is made by hand because a launch would take its lane from the kart. Here it must fly
  // at −13.5, midway between lanes −18 and −9.
  rs::SceneObject& bomb = user().PropList[0].instantiate();
  auto* flight = bomb.getComponent<PropMove>();
  flight->startPosLen = user().moveLen;
  flight->xOffset = -13.5f;
  // The start and the lane have to be set first, as this call places the bomb by them.
  flight->placeAtStart();
  const rs::ObjectRef miss(bomb);
  const double launchedAt = now();
  // The lap time comes from the bomb's speed but also times the shell, so the checks below rest on
  // both weapons flying equally fast.
  const double lap = game().pathLen / flight->speed;

  // The shell starts ahead of the standing kart and so meets it slightly before a full lap: still
  // flying half a second before, gone by a tenth before.
  runUntil(launchedAt + lap - 0.5);
  EXPECT_TRUE(shell);
  EXPECT_FALSE(user().hasEffect(CarParticleType::SlowDown));
  runUntil(launchedAt + lap - 0.1);
  EXPECT_FALSE(shell);
  EXPECT_TRUE(user().hasEffect(CarParticleType::SlowDown));
  runUntil(launchedAt + 3.0 * lap + 0.3);
  // This has to stop the test on failure, because flight points into the bomb and is read right
  // after.
  ASSERT_TRUE(miss);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(opponent(i).hasEffect(CarParticleType::SettleDown)) << i;
  // Still on the track in its lane.
  const float along = std::fmod(flight->moveLen, game().pathLen);
  EXPECT_LT(glm::length(bomb.position() - game().GetPointByLen(along, -13.5f)), 1.0f);

  // A kart that drives into its lane meets it, however many laps it has flown.
  CarMove& kart = opponent(0);
  // moveLen keeps growing from lap to lap, so the kart is placed by the bomb's full distance. With
  // the kart standing still, the bomb has a second to cover the 30 between them.
  teleport(kart, flight->moveLen + 30.0f, -13.5f);
  kart.speed = 0.0f;
  runFor(1.0);
  EXPECT_FALSE(miss);
  EXPECT_TRUE(kart.hasEffect(CarParticleType::SettleDown));
}

TEST_F(RaceTest, ComputerKartsPaceThemselvesOnTheUsersSpeedOverManySeeds) {
  struct Case {
    const char* name;
    float userSpeed, user, kart;
    int lowest, highest;  // the speeds allowed; lowest > highest: the kart keeps 33
  };
  // The distances are user first, then kart: 1200 and 1275 put the kart 75 ahead. The first and
  // third cases share that gap but expect different ranges, so a user at 10 or less overrides the
  // rule for the gap.
  const Case cases[] = {
      {"user at 10 or less", 8, 1200, 1275, 15, 19},  {"ahead near the start", 20, 100, 120, 18, 24},
      {"ahead by 75", 20, 1200, 1275, 18, 20},        {"ahead by 150", 20, 1200, 1350, 15, 21},
      {"ahead by 250, past 200", 20, 1200, 1450, 1, 0}, {"ahead by 350", 20, 1200, 1550, 2, 2},
      {"behind by 75", 20, 1200, 1125, 19, 23},       {"behind by 150", 20, 1200, 1050, 18, 24},
      {"behind by 250", 20, 1200, 950, 18, 20},       {"behind by 30", 20, 1200, 1170, 1, 0},
  };
  for (std::uint64_t seed : {3u, 17u, 2024u}) {
    ModuleSettings settings;
    settings.seed = seed;
    // The restart discards the race that SetUp opened, so opening it and clearing the boxes are
    // repeated for each seed.
    restart(settings);
    openAndStart(1);
    clearBoxes();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      reading(record(std::to_string(static_cast<int>(c.userSpeed))));
      teleport(user(), c.user, 0.0f);
      CarMove& kart = opponent(1);
      teleport(kart, c.kart);
      // 33 lies above every allowed range, whose highest speed is 24. A kept 33 therefore shows
      // that no rule applied, and a ranged case fails unless the very first frame sets a new
      // speed.
      kart.speed = 33.0f;
      std::set<int> seen;
      for (int frame = 0; frame < 40; ++frame) {
        module->frame();
        seen.insert(static_cast<int>(kart.speed));
        if (c.lowest > c.highest) {
          ASSERT_EQ(kart.speed, 33.0f);
        } else {
          ASSERT_GE(kart.speed, c.lowest);
          ASSERT_LE(kart.speed, c.highest);
        }
      }
      if (c.lowest <= c.highest) {
        // One speed of the range may be missed by chance: 15 to 21 holds seven whole speeds and
        // six must turn up. A kart stuck at one speed fails, except in the case that allows just
        // 2.
        EXPECT_GE(seen.size(), static_cast<std::size_t>(c.highest - c.lowest));
      }
      EXPECT_EQ(kart.object().child(0)->getComponent<rs::Animator>()->getFloat("Speed"), kart.speed);
    }
  }
}

TEST_F(RaceTest, TheUserFinishesAtTheTracksLengthAndTenAfterWhichVolumesAreIgnored) {
  reading(record("0"));
  // The line is ten past the track's length. Standing at 9.9 must not finish, while 25 a second
  // covers the last tenth well within the 0.1 s run below.
  teleport(user(), game().pathLen + 9.9f);
  runFor(0.5);
  EXPECT_FALSE(game().gameIsEnd);
  reading(record("25"));
  runFor(0.1);
  EXPECT_TRUE(game().gameIsEnd);
  EXPECT_EQ(user().speed, 0.0f);
  EXPECT_TRUE(user().object().child(1)->getComponent<rs::Animator>()->isTriggerSet("Win"));
  EXPECT_FALSE(shown(hud().GameStartUI));

  // The bomb is put right on a computer kart, where it would stun during the race; after the
  // finish it has no effect.
  parkedWeapon(0, opponent(2).moveLen, opponent(2).xOffset);
  const float userAt = user().moveLen;
  runFor(0.5);
  EXPECT_FALSE(opponent(2).hasEffect(CarParticleType::SettleDown));
  EXPECT_EQ(user().moveLen, userAt);
  reading(record("30"));
  EXPECT_EQ(user().speed, 0.0f);
}

TEST_F(RaceTest, AUserBoostedByAPadJustBeforeTheLineStopsAtTheFinish) {
  reading(record("30"));
  teleport(user(), game().pathLen + 9.0f);
  user().PlayParticle(CarParticleType::SpeedUp, true, 2.0f);
  runFor(0.2);
  ASSERT_TRUE(game().gameIsEnd);
  const float finishedAt = user().moveLen;
  // With the 0.2 s before it, this ends 1.7 s into a two-second boost. A boost that outlived the
  // finish would still be pushing the kart.
  runFor(1.5);
  EXPECT_EQ(user().moveLen, finishedAt);
  EXPECT_EQ(user().speed, 0.0f);
  EXPECT_FALSE(user().hasEffect(CarParticleType::SpeedUp));
}

}  // namespace
}  // namespace kart::test
