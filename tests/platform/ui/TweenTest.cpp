// Tweens: linear moves and turns on the virtual clock, replacement per property, exact arrival.
#include "platform/ui/Tween.h"

#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace rs::test {
namespace {

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenTest : public EngineFixture {
 protected:
  TweenTest() { runUntil(1.0); }  // tweens below start at clock 1.0
};

TEST_F(TweenTest, MoveIsLinearInClockTimeAndArrivesExactlyAtTheTarget) {
  auto& box = SceneObject::create("box");
  box.localPosition = {0.0f, 0.0f, 0.0f};
  // The x speed is 3 / 1.5 = 2 units per second, so half a second in, at clock 1.5, x is 1.
  Tween::localMove(box, {3.0f, -6.0f, 1.5f}, 1.5);

  const struct {
    double clock;
    glm::vec3 expected;
  } samples[] = {{1.5, {1.0f, -2.0f, 0.5f}}, {2.0, {2.0f, -4.0f, 1.0f}}};
  for (const auto& s : samples) {
    runUntil(s.clock);
    SCOPED_TRACE(s.clock);
    expectNear(box.localPosition, s.expected);
    EXPECT_TRUE(Tween::isRunning(box, TweenProperty::LocalPosition));
  }
  runUntil(2.5);
  // Compared exactly, unlike the samples on the way: the end value must be the target itself and
  // not an interpolation that rounds close to it.
  EXPECT_EQ(box.localPosition, glm::vec3(3.0f, -6.0f, 1.5f));
  EXPECT_FALSE(Tween::isRunning(box, TweenProperty::LocalPosition));

  box.localPosition = {9.0f, 9.0f, 9.0f};
  // The tween no longer runs, so these frames must not write the old target over the new position.
  runFrames(3);
  EXPECT_EQ(box.localPosition, glm::vec3(9.0f, 9.0f, 9.0f)) << "an ended tween lets go of the object";
}

TEST_F(TweenTest, ANewTweenOfTheSamePropertyReplacesTheOldFromWhereItStands) {
  auto& box = SceneObject::create("box");
  Tween::localMove(box, {10.0f, 0.0f, 0.0f}, 1.0);
  runUntil(1.5);
  Tween::localMove(box, {5.0f, 4.0f, 0.0f}, 1.0);  // from (5, 0, 0)

  // The first tween would have reached x = 10 at this moment. The new one is half way from (5, 0,
  // 0) to (5, 4, 0).
  runUntil(2.0);
  expectNear(box.localPosition, {5.0f, 2.0f, 0.0f});
  runUntil(2.5);
  EXPECT_EQ(box.localPosition, glm::vec3(5.0f, 4.0f, 0.0f));
  runUntil(3.0);
  EXPECT_EQ(box.localPosition, glm::vec3(5.0f, 4.0f, 0.0f)) << "the replaced tween must not resume";
}

// Tweens are kept per object and property, so starting the move does not replace the turn. They
// also end separately, the turn at 2.0 and the move at 3.0.
TEST_F(TweenTest, PositionAndRotationTweensOfOneObjectRunSideBySide) {
  auto& arrow = SceneObject::create("arrow");
  Tween::setLocalEulerAngles(arrow, {0.0f, 0.0f, -90.0f});
  Tween::localRotate(arrow, {0.0f, 0.0f, 90.0f}, 1.0);
  Tween::localMove(arrow, {0.0f, 2.0f, 0.0f}, 2.0);

  runUntil(1.5);
  // Each angle moves linearly, so −90° to 90° passes through 0° rather than taking either half-turn.
  expectNear(Tween::localEulerAngles(arrow), {0.0f, 0.0f, 0.0f});
  // A quarter of the two seconds has passed, so y is a quarter of 2.
  expectNear(arrow.localPosition, {0.0f, 0.5f, 0.0f});
  runUntil(2.0);
  expectNear(Tween::localEulerAngles(arrow), {0.0f, 0.0f, 90.0f});
  EXPECT_FALSE(Tween::isRunning(arrow, TweenProperty::LocalEulerAngles));
  EXPECT_TRUE(Tween::isRunning(arrow, TweenProperty::LocalPosition));
  runUntil(3.0);
  EXPECT_EQ(arrow.localPosition, glm::vec3(0.0f, 2.0f, 0.0f));
}

TEST_F(TweenTest, ZeroSecondsSetsTheTargetAtOnceAndStopsARunningTween) {
  auto& box = SceneObject::create("box");
  Tween::localMove(box, {10.0f, 0.0f, 0.0f}, 1.0);
  runUntil(1.5);
  // The value is checked before another frame runs, so a zero duration has to write it inside the
  // call. It must also drop the running tween, which would otherwise pull the box on to x = 10.
  Tween::localMove(box, {-1.0f, 0.0f, 0.0f}, 0.0);
  EXPECT_EQ(box.localPosition, glm::vec3(-1.0f, 0.0f, 0.0f));
  runUntil(2.5);
  EXPECT_EQ(box.localPosition, glm::vec3(-1.0f, 0.0f, 0.0f));
}

TEST_F(TweenTest, KillLeavesTheValueWhereTheTweenHadTakenIt) {
  auto& box = SceneObject::create("box");
  Tween::localMove(box, {10.0f, 0.0f, 0.0f}, 1.0);
  runUntil(1.5);
  Tween::kill(box, TweenProperty::LocalPosition);
  // Read straight after the kill: the value stays at about half way, neither reset to the start
  // nor moved on to the target.
  const glm::vec3 stopped = box.localPosition;
  runUntil(2.5);
  EXPECT_EQ(box.localPosition, stopped);
  EXPECT_NEAR(stopped.x, 5.0f, 1e-3f);
}

// The object carries two widgets, and the tween must drive the Panel, added first, while the Text
// keeps its own anchored position.
TEST_F(TweenTest, AnchorMoveDrivesTheWidgetThatPlacesTheObject) {
  auto& panel = SceneObject::create("panel");
  auto& placing = panel.addComponent<Panel>();
  auto& other = panel.addComponent<Text>();
  placing.rect.anchoredPosition = {30.0f, -220.0f};
  Tween::anchorMove(panel, {30.0f, 220.0f}, 1.0);

  runUntil(1.25);
  // The path is 440 units long, so after a quarter of a second y = -220 + 110 = -110.
  EXPECT_NEAR(placing.rect.anchoredPosition.y, -110.0f, 1e-2f);
  runUntil(2.0);
  EXPECT_EQ(placing.rect.anchoredPosition, glm::vec2(30.0f, 220.0f));
  EXPECT_EQ(other.rect.anchoredPosition, glm::vec2(0.0f, 0.0f));

  auto& bare = SceneObject::create("bare");
  // Without a widget there is nothing to move: no tween starts and no widget is added to the
  // object.
  Tween::anchorMove(bare, {1.0f, 1.0f}, 1.0);
  EXPECT_FALSE(Tween::isRunning(bare, TweenProperty::AnchoredPosition));
  EXPECT_TRUE(bare.components().empty());
}

TEST_F(TweenTest, ATweenEndsWithItsObject) {
  auto& box = SceneObject::create("box");
  Tween::localMove(box, {10.0f, 0.0f, 0.0f}, 1.0);
  runUntil(1.5);
  // Taken before the destruction, because the plain reference must not be used once the object is
  // gone. The clock then runs past the tween's planned end, and no exception may be logged.
  ObjectRef ref(box);
  box.destroy();
  runUntil(2.5);
  EXPECT_FALSE(ref);
  EXPECT_EQ(countOf(LogKind::Exception), 0);
}

TEST_F(TweenTest, LocalEulerAnglesReadBackWhatWasSet) {
  auto& parent = SceneObject::create("parent");
  Tween::setLocalEulerAngles(parent, {0.0f, 45.0f, 0.0f});
  // The parent's own turn of 45° must not show in the child's angles, which are local.
  auto& child = SceneObject::create("child", &parent);
  // Signs have to survive the round trip: -90 must read back as -90 and not as the equivalent 270.
  const glm::vec3 cases[] = {{0, 0, -90}, {0, 0, 90}, {30, 0, 0}, {0, 120, 0}, {20, -35, 70}, {-60, 150, -10}};
  for (const auto& degrees : cases) {
    SCOPED_TRACE(testing::Message() << degrees.x << "," << degrees.y << "," << degrees.z);
    Tween::setLocalEulerAngles(child, degrees);
    expectNear(Tween::localEulerAngles(child), degrees);
  }
}

}  // namespace
}  // namespace rs::test
