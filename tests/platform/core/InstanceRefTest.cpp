// A class-level instance: published by its component, empty once that component's object goes, and a newer
// instance kept when an older one goes.
#include "platform/core/InstanceRef.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

using rs::test::Probe;

class InstanceRefTest : public rs::test::EngineFixture {};

TEST_F(InstanceRefTest, EmptiesWhenItsComponentGoesAndKeepsANewerOne) {
  rs::InstanceRef<Probe> instance;
  EXPECT_FALSE(instance);
  auto& first = rs::SceneObject::create("first").addComponent<Probe>();
  instance.publish(&first);
  EXPECT_EQ(instance.get(), &first);
  EXPECT_TRUE(instance == &first);

  first.object().destroy();
  runFrames(1);
  EXPECT_FALSE(instance) << "a destroyed component is never handed out";
  EXPECT_EQ(instance.operator->(), nullptr);

  auto& older = rs::SceneObject::create("older").addComponent<Probe>();
  auto& newer = rs::SceneObject::create("newer").addComponent<Probe>();
  instance.publish(&older);
  instance.publish(&newer);
  instance.withdraw(&older);
  EXPECT_EQ(instance.get(), &newer) << "an older component that goes leaves the newer instance";
  older.object().destroy();
  runFrames(1);
  EXPECT_EQ(instance.get(), &newer);
  instance.withdraw(&newer);
  EXPECT_FALSE(instance);
}

}  // namespace
