// The drop shadow: pushed away from the light, sized by the light's height, tinted by its intensity.
#include <gtest/gtest.h>

#include "kits/scenekit/Light.h"
#include "kits/scenekit/SpriteRenderer.h"
#include "kits/scenekit/SpriteShadow.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

// A SpriteShadow reads a character's position and a sun's direction and intensity, and from them
// sets the place, scale and colour of its own object each frame. SetUp links the three objects
// before any frame runs; each test then changes one input, runs frames and reads the result.
// Objects are declared before the components added to them, as members are initialised in that
// order.
class SpriteShadowTest : public rs::test::EngineFixture {
 protected:
  rs::SceneObject& character = rs::SceneObject::create("character");
  rs::SceneObject& sun = rs::SceneObject::create("sun");
  rs::SceneObject& shadow = rs::SceneObject::create("shadow");
  Light& light = sun.addComponent<Light>();
  SpriteRenderer& picture = shadow.addComponent<SpriteRenderer>();
  SpriteShadow& caster = shadow.addComponent<SpriteShadow>();

  void SetUp() override {
    // Unequal x and z show that the factor multiplies the object's own scale instead of replacing
    // it.
    shadow.localScale = {2.0f, 1.0f, 3.0f};
    character.localPosition = {5.0f, 1.0f, -2.0f};
    caster.character = character;
    caster.sunLight = sun;
  }
  /// Points the light: pitch below the horizon, heading, in degrees.
  void aim(float pitch, float heading) { sun.setEulerAngles({pitch, heading, 0.0f}); }
};

TEST_F(SpriteShadowTest, TheShadowGrowsFromItsSmallestUnderASunOverheadToItsLargestAtTheHorizonAndBeyond) {
  struct Case {
    float pitch;
    float factor;
  };
  // The factor rises from 0.8 to 1.2 as the light turns from straight down to level: 45 degrees is
  // halfway, so 1.0. At pitch -30 it would pass 1.2 but is held there. The cases share one shadow,
  // so 2.0 after 1.6 also shows that factors don't pile up from frame to frame.
  for (const Case c : {Case{90.0f, 0.8f}, Case{45.0f, 1.0f}, Case{0.0f, 1.2f}, Case{-30.0f, 1.2f}}) {
    aim(c.pitch, 0.0f);
    runFrames(1);
    EXPECT_NEAR(shadow.localScale.x, 2.0f * c.factor, 1e-3f) << c.pitch;
    EXPECT_NEAR(shadow.localScale.z, 3.0f * c.factor, 1e-3f) << c.pitch;
  }
  EXPECT_EQ(SpriteShadow::angleFromDown({0.0f, -1.0f, 0.0f}), 0.0f);
  // A zero vector has no direction; the answer must be 0, not NaN.
  EXPECT_EQ(SpriteShadow::angleFromDown(glm::vec3(0.0f)), 0.0f);
  EXPECT_NEAR(SpriteShadow::angleFromDown({0.0f, 1.0f, 0.0f}), 180.0f, 1e-3f);
}

TEST_F(SpriteShadowTest, TheShadowLiesAwayFromTheLightJustBelowTheCharacter) {
  caster.shadowDistance = 2.0f;
  aim(45.0f, 90.0f);  // shining down toward +x
  runFrames(1);
  const glm::vec3 d = sun.forward();
  EXPECT_NEAR(shadow.position().x, 5.0f - d.x * 2.0f, 1e-4f);
  // The character's height of 1 less 0.1, whatever shadowDistance is.
  EXPECT_NEAR(shadow.position().y, 0.9f, 1e-4f);
  EXPECT_NEAR(shadow.position().z, -2.0f - d.z * 2.0f, 1e-4f);
}

TEST_F(SpriteShadowTest, TheShadowIsBlackAndDarkerUnderABrighterLightWithinItsLimits) {
  struct Case {
    float intensity;
    float alpha;
  };
  // Alpha fits 0.3 + 0.5 * intensity, held between 0.3 and 0.8: 0.5 gives 0.55, while 2 would give
  // 1.3 and stops at 0.8.
  for (const Case c : {Case{2.0f, 0.8f}, Case{1.0f, 0.8f}, Case{0.5f, 0.55f}, Case{0.0f, 0.3f}, Case{-1.0f, 0.3f}}) {
    light.intensity = c.intensity;
    runFrames(1);
    EXPECT_NEAR(picture.color.a, c.alpha, 1e-5f) << c.intensity;
    EXPECT_EQ(glm::vec3(picture.color), glm::vec3(0.0f));
  }
}

TEST_F(SpriteShadowTest, WithoutTheCharacterOrTheLightTheShadowStaysAsItIs) {
  // Only the light is cleared and the character stays linked, so one missing reference is enough
  // to leave place and scale alone.
  caster.sunLight = {};
  shadow.localPosition = {7.0f, 7.0f, 7.0f};
  runFrames(2);
  EXPECT_EQ(shadow.position(), glm::vec3(7.0f));
  EXPECT_EQ(shadow.localScale, glm::vec3(2.0f, 1.0f, 3.0f));
}

}  // namespace
