/*
 * Checks how a fish in the fishing game gets its speed and points, what a contact with the user's
 * fish does to the score, and when a fish disappears. The tests spawn a fish from a template at a
 * numbered point, then either call the contact handler directly or run frames until the two fish
 * meet. Results are read from the game's current score, the fish's child objects and an object
 * reference that turns false once the fish is gone. Setup lets the user's fish settle first,
 * because the swimming tests depend on where it rests.
 */
#include "activities/fishing/fishItem.h"

#include <string>
#include <vector>

#include "activities/fishing/FishingFixture.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSmall = 0, kTopTemplate = 1, kBig = 2;

class FishItemTest : public FishingGame {
 protected:
  void SetUp() override {
    FishingGame::SetUp();
    openGame();
    clearFish();
    runFor(1.0);  // the user's fish, not rowing, rests on the lower limit
  }

  static bool pictureShown(rs::SceneObject& fish) { return fish.findChild(fishItem::kPictureChild)->activeSelf(); }
  static rs::SceneObject& codeOf(rs::SceneObject& fish) { return *fish.findChild(fishItem::kCodeChild); }

  /// Runs frames until the score changes; false when it does not within `seconds`.
  bool runUntilScored(double seconds) {
    // Only a change of score ends the wait, so a contact that leaves the score alone, such as a
    // big fish met at 0, runs into the time limit.
    const int before = game().currentCode;
    const double until = now() + seconds;
    while (now() < until) {
      frames(1);
      if (game().currentCode != before) return true;
    }
    return false;
  }

  /// Takes the user's fish out of every fish's way, then puts it back where it was, without a swept path.
  void leaveAndComeBack() {
    const float y = fishY();
    setFishY(y + 250.0f);
    // Frames have to pass while the fish is away; otherwise the old contact would not end and
    // coming back would not count as a new one.
    frames(3);
    rs::Physics::resetMotion(meFish());
    setFishY(y);
  }
};

TEST_F(FishItemTest, EachKindHasItsSpeedAndPoints) {
  struct Case {
    int templateIndex;
    int fishType;
    float speed;
    int code;
    const char* text;
  };
  const Case cases[] = {{kSmall, 1, -250.0f, 30, "+30"}, {kTopTemplate, 2, -260.0f, 60, "+60"},
                        {kBig, 3, -280.0f, -45, "-45"}};
  for (const auto& c : cases) {
    auto& item = *spawn(c.templateIndex, 1).getComponent<fishItem>();
    EXPECT_EQ(item.fishType, c.fishType);
    EXPECT_EQ(item.fishSpeed, c.speed);
    EXPECT_EQ(item.fishCode, c.code);
    EXPECT_EQ(item.fishCodeStr, c.text);
  }
  // A kind outside 1 to 3 gets zero speed, zero points and an empty text.
  auto& odd = rs::SceneObject::create("oddFish").addComponent<fishItem>(7);
  EXPECT_EQ(odd.fishSpeed, 0.0f);
  EXPECT_EQ(odd.fishCode, 0);
  EXPECT_EQ(odd.fishCodeStr, "");
}

TEST_F(FishItemTest, AContactScoresShowsThePointsAndPlaysTheSound) {
  struct Case {
    int templateIndex;
    int before;
    int after;
    const char* shown;
    bool eaten;
  };
  // The score never drops below 0: the big fish at 20 leaves 0, not −25.
  const Case cases[] = {{kSmall, 0, 30, "+30", true},   {kSmall, 7, 37, "+30", true},
                        {kTopTemplate, 0, 60, "+60", true}, {kBig, 20, 0, "-45", false},
                        {kBig, 100, 55, "-45", false}};
  for (const auto& c : cases) {
    // The big fish outlives its case, so it is cleared before the next one starts.
    clearFish();
    game().currentCode = c.before;
    rs::SceneObject& fish = spawn(c.templateIndex, 1);
    rs::ObjectRef ref(fish);
    auto* sound = fish.getComponent<rs::AudioSource>();
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(codeOf(fish).activeSelf());

    // Calling the handler directly makes the moment of contact exact, which the timed checks below
    // count from.
    fish.getComponent<fishItem>()->onTriggerEnter(meFish());
    EXPECT_EQ(game().currentCode, c.after) << c.shown;
    EXPECT_EQ(pictureShown(fish), !c.eaten) << c.shown;
    EXPECT_TRUE(codeOf(fish).activeSelf());
    EXPECT_EQ(codeOf(fish).getComponent<rs::Text>()->text, c.shown);
    EXPECT_TRUE(sound->isPlaying());

    // The checks fall 0.95, 1.05, 1.90 and 2.00 s after the contact, on either side of both time
    // limits.
    runFor(0.95);
    EXPECT_TRUE(codeOf(fish).activeSelf());
    runFor(0.1);
    EXPECT_FALSE(codeOf(fish).activeSelf()) << "hidden 1 s after the contact";
    runFor(0.85);
    ASSERT_TRUE(static_cast<bool>(ref));
    runFor(0.1);
    EXPECT_EQ(static_cast<bool>(ref), !c.eaten) << "an eaten fish goes 2 s after the contact";
    if (ref) {
      // Two seconds at 280 is 560, so the fish must be left of 1300 - 560 + 1 = 741; one that
      // stopped on contact would fail.
      EXPECT_LT(ref->position().x, 1300.0f - 280.0f * 2.0f + 1.0f) << "the big fish keeps swimming";
    }
  }
}

TEST_F(FishItemTest, OnlyTheUserFishCounts) {
  game().currentCode = 40;
  rs::SceneObject& fish = spawn(kTopTemplate, 1);
  rs::SceneObject& other = spawn(kBig, 2);
  fish.getComponent<fishItem>()->onTriggerEnter(other);
  EXPECT_EQ(game().currentCode, 40);
  EXPECT_TRUE(pictureShown(fish));
  EXPECT_FALSE(codeOf(fish).activeSelf());
  EXPECT_FALSE(fish.getComponent<rs::AudioSource>()->isPlaying());
}

TEST_F(FishItemTest, FishSwimLeftAtTheirSpeedAndGoPastTheLeftEdge) {
  // Point 1 is out of the resting user fish's way.
  struct Case {
    int templateIndex;
    float speed;
  };
  for (const auto& c : {Case{kSmall, 250.0f}, Case{kTopTemplate, 260.0f}, Case{kBig, 280.0f}}) {
    clearFish();
    rs::SceneObject& fish = spawn(c.templateIndex, 1);
    rs::ObjectRef ref(fish);
    const float x = fish.position().x;
    // Sixty frames make one second, so the distance covered equals the speed.
    frames(60);
    EXPECT_NEAR(ref->position().x, x - c.speed, 1e-2);
    EXPECT_FLOAT_EQ(ref->position().y, 450.0f);
    // Time to reach x = 0, of which one second has already run. A start at 1300 and a speed of 250
    // give 5.2 s, so the fish is checked at 5.15 s and 5.25 s.
    const double gone = x / c.speed;
    runFor(gone - 1.0 - 0.05);
    EXPECT_TRUE(static_cast<bool>(ref)) << c.speed;
    runFor(0.1);
    EXPECT_FALSE(static_cast<bool>(ref)) << c.speed;
  }
}

TEST_F(FishItemTest, SwimmingIntoTheUserFishEatsItOnce) {
  ASSERT_EQ(fishY(), kBottom);  // resting on the lower limit, where the big fish swim
  rs::SceneObject& fish = spawn(kTopTemplate, 3);
  rs::ObjectRef ref(fish);
  ASSERT_TRUE(runUntilScored(5.0));
  EXPECT_EQ(game().currentCode, 60);
  const double eatenAt = now();
  EXPECT_FALSE(pictureShown(fish));
  // Still there for a while, but an eaten fish cannot be eaten again.
  leaveAndComeBack();
  frames(3);
  EXPECT_EQ(game().currentCode, 60);
  // It swims on unseen, and is gone by the time it would have been removed (it may leave the picture first).
  runUntil(eatenAt + 1.0);
  EXPECT_TRUE(static_cast<bool>(ref));
  runUntil(eatenAt + 2.0 + 0.05);
  EXPECT_FALSE(static_cast<bool>(ref));
  EXPECT_EQ(game().currentCode, 60);
}

TEST_F(FishItemTest, TheBigFishStaysAndCostsOnEveryNewContact) {
  // 100 leaves room for two full charges, 55 and then 10, before the third is cut off at 0.
  game().currentCode = 100;
  rs::SceneObject& fish = spawn(kBig, 3);
  rs::ObjectRef ref(fish);
  ASSERT_TRUE(runUntilScored(5.0));
  EXPECT_EQ(game().currentCode, 55);
  // The fish still overlap during these frames, so a charge made per frame instead of per contact
  // would show here.
  frames(6);
  EXPECT_EQ(game().currentCode, 55) << "one contact, one charge";
  leaveAndComeBack();
  frames(3);
  EXPECT_EQ(game().currentCode, 10);
  leaveAndComeBack();
  frames(3);
  EXPECT_EQ(game().currentCode, 0);
  ASSERT_TRUE(static_cast<bool>(ref));
  EXPECT_TRUE(pictureShown(fish));
  const float x = ref->position().x;
  frames(6);
  // Six frames at 280 per second move it 28 units, so the contacts have not slowed it.
  EXPECT_NEAR(ref->position().x, x - 280.0f * 6 * kFrame, 1e-2);
  runFor(2.0);
  EXPECT_EQ(game().currentCode, 0);
}

}  // namespace
