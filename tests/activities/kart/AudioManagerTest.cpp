// The race's sound source: which clip each effect plays, the hit's four-second loop, and a new sound replacing
// the one playing.
#include <gtest/gtest.h>

#include "activities/kart/AudioManager.h"
#include "activities/kart/KartModels.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

// The component is made by a member initialiser, which runs after the base's constructor and
// before SetUp, so it already exists when SetUp gives it the clips.
class AudioManagerTest : public rs::test::EngineFixture {
 protected:
  AudioManager& audio = rs::SceneObject::create("AudioManager").addComponent<AudioManager>();
  void SetUp() override {
    audio.musicList = KartModels::soundClips();
    runFrames(1);
  }
};

TEST_F(AudioManagerTest, EachEffectPlaysItsClipOnceAndEndsWithIt) {
  struct Case {
    PropAudioType type;
    const char* clip;
  };
  for (const Case c : {Case{PropAudioType::Fire, "fire"}, Case{PropAudioType::Bomb, "bomb"},
                       Case{PropAudioType::Pickup, "pickup"}, Case{PropAudioType::SpeedUp, "speedUp"}}) {
    audio.PlayAudio(c.type);
    EXPECT_EQ(audio.source.clip, c.clip);
    EXPECT_FALSE(audio.source.loop);
    EXPECT_TRUE(audio.source.playing);
    // Nothing stops the source here: within 1.3 s each of the four clips has to run out by itself,
    // before the next case starts.
    runUntil(engine().time() + 1.3);
    EXPECT_FALSE(audio.source.playing) << c.clip;
  }
  // The log keeps the order of the calls, so index 1 is the second case, the bomb.
  ASSERT_EQ(audio.played.size(), 4u);
  EXPECT_EQ(audio.played[1].type, PropAudioType::Bomb);
  EXPECT_EQ(audio.played[1].clip, "bomb");
}

TEST_F(AudioManagerTest, TheHitLoopsForFourSecondsAndThenTheSourceStopsAndDropsItsClip) {
  const double at = engine().time();
  audio.PlayAudio(PropAudioType::Hit);
  EXPECT_EQ(audio.source.clip, "hit");
  EXPECT_TRUE(audio.source.loop);
  runUntil(at + 3.9);
  EXPECT_TRUE(audio.source.playing);
  // 3.9 and 4.05 enclose the fourth second, with 0.05 s left for the frame that ends the loop.
  runUntil(at + 4.05);
  EXPECT_FALSE(audio.source.playing);
  EXPECT_FALSE(audio.source.loop);
  EXPECT_EQ(audio.source.clip, "");
}

TEST_F(AudioManagerTest, ASoundPlayedDuringTheHitReplacesItAndIsNotCutByTheHitsEnd) {
  const double at = engine().time();
  audio.PlayAudio(PropAudioType::Hit);
  runUntil(at + 3.5);
  audio.PlayAudio(PropAudioType::Bomb);
  EXPECT_EQ(audio.source.clip, "bomb");
  EXPECT_FALSE(audio.source.loop);
  // The hit would have ended at 4.0. The bomb began at 3.5, so a stop left over from the hit would
  // silence it here.
  runUntil(at + 4.05);
  EXPECT_TRUE(audio.source.playing);
  EXPECT_EQ(audio.source.clip, "bomb");
  // This is 1.3 s after the bomb began, the same allowance as in the first test, so it ends with
  // its own clip.
  runUntil(at + 4.8);
  EXPECT_FALSE(audio.source.playing);
}

}  // namespace
