/*
 * Checks the animator as a plain record of parameters: floats and flags hold their last value,
 * triggers stay raised until taken, and a dump shows the current state as JSON. Each test starts
 * with a new component on a new scene object.
 */
#include "platform/ui/Animator.h"

#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace rs {
namespace {

class AnimatorTest : public test::EngineFixture {
 protected:
  // Initialised after the base fixture has been constructed. It is a reference to the component
  // that addComponent returned, so the fixture does not own it.
  Animator& animator = SceneObject::create("Rider").addComponent<Animator>();
};

TEST_F(AnimatorTest, FloatsAndFlagsKeepTheirLastValueAndUnknownNamesReadAsZero) {
  EXPECT_EQ(animator.getFloat("Speed"), 0.0f);
  EXPECT_FALSE(animator.getBool("Cheer"));
  animator.setFloat("Speed", 13.5f);
  animator.setFloat("Speed", 9.0f);
  animator.setBool("Cheer", true);
  EXPECT_EQ(animator.getFloat("Speed"), 9.0f);
  EXPECT_TRUE(animator.getBool("Cheer"));
  // Kinds are separate: a flag named like a float does not change it.
  animator.setBool("Speed", true);
  EXPECT_EQ(animator.getFloat("Speed"), 9.0f);
  // Names are case-sensitive: "speed" was never set, so it reads as zero although "Speed" holds 9.
  EXPECT_EQ(animator.getFloat("speed"), 0.0f);
  animator.setBool("Cheer", false);
  EXPECT_FALSE(animator.getBool("Cheer"));
}

TEST_F(AnimatorTest, TriggersStayRaisedUntilConsumedOrReset) {
  EXPECT_FALSE(animator.isTriggerSet("Win"));
  EXPECT_FALSE(animator.consumeTrigger("Win"));
  animator.setTrigger("Win");
  animator.setTrigger("Win");
  EXPECT_TRUE(animator.isTriggerSet("Win"));
  EXPECT_TRUE(animator.isTriggerSet("Win"));  // reading does not consume
  EXPECT_TRUE(animator.consumeTrigger("Win"));
  EXPECT_FALSE(animator.consumeTrigger("Win"));  // raised twice, consumed once
  animator.setTrigger("Hit");
  animator.resetTrigger("Hit");
  // Resetting a trigger that was never raised is accepted and does nothing.
  animator.resetTrigger("Never");
  EXPECT_FALSE(animator.isTriggerSet("Hit"));
}

TEST_F(AnimatorTest, DumpListsControllerAndParametersByKindAndName) {
  // With nothing set, the groups still appear, empty. Triggers are a list of names, since a raised
  // trigger has no value to show.
  EXPECT_EQ(animator.dump().dump(), R"({"controller":"","floats":{},"bools":{},"triggers":[]})");
  animator.controller = "Cyclist";
  animator.setFloat("Speed", 2.5f);
  animator.setFloat("Lean", -1.0f);
  animator.setBool("Cheer", true);
  animator.setTrigger("Win");
  animator.setTrigger("Crash");
  animator.consumeTrigger("Crash");
  // Entries are ordered by name and not by when they were set: "Lean" comes before "Speed".
  // "Crash" was consumed, so it is no longer listed.
  EXPECT_EQ(animator.dump().dump(),
            R"({"controller":"Cyclist","floats":{"Lean":-1.0,"Speed":2.5},"bools":{"Cheer":true},"triggers":["Win"]})");
}

}  // namespace
}  // namespace rs
