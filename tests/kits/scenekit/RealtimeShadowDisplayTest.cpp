// The realtime shadow: its own unlit transparent material, kept under the character at its height and scale, and
// gone with it.
#include <gtest/gtest.h>

#include <memory>

#include "kits/scenekit/MeshRenderer.h"
#include "kits/scenekit/RealtimeShadowDisplay.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Texture.h"
#include "support/EngineFixture.h"

namespace {

// A RealtimeShadowDisplay shares an object with a MeshRenderer, gives it a material built from its
// own settings and moves the object along with a character. The tests set the fields first, let
// frames run and then read the renderer, the material and the transform.
class RealtimeShadowDisplayTest : public rs::test::EngineFixture {
 protected:
  rs::SceneObject& character = rs::SceneObject::create("character");
  rs::SceneObject& shadow = rs::SceneObject::create("shadow");
  MeshRenderer& renderer = shadow.addComponent<MeshRenderer>();
  RealtimeShadowDisplay& display = shadow.addComponent<RealtimeShadowDisplay>();
  std::shared_ptr<const rs::Texture> picture = std::make_shared<rs::Texture>(4, 4);
};

TEST_F(RealtimeShadowDisplayTest, ItDrawsItsPictureUnlitAndTransparentWithoutShadowsOfItsOwn) {
  display.shadowTexture = picture;
  display.shadowAlpha = 0.35f;
  // Picture and alpha are set before this first frame, so the material is expected to carry them
  // without a call to refresh().
  runFrames(1);
  ASSERT_NE(display.material(), nullptr);
  ASSERT_EQ(renderer.materials.size(), 1u);
  EXPECT_EQ(renderer.material(), display.material());
  EXPECT_EQ(display.material()->shader, "Unlit/Transparent");
  EXPECT_EQ(display.material()->mainTexture, picture);
  EXPECT_FLOAT_EQ(display.material()->color.a, 0.35f);
  EXPECT_FALSE(renderer.castShadows);
  EXPECT_FALSE(renderer.receiveShadows);
  // Edited values take effect when applied.
  display.shadowAlpha = 0.9f;
  display.refresh();
  EXPECT_FLOAT_EQ(display.material()->color.a, 0.9f);
}

TEST_F(RealtimeShadowDisplayTest, ItStaysUnderTheCharacterAtItsOwnHeightAndItsScale) {
  display.character = character;
  display.shadowScale = 1.5f;
  shadow.localPosition = {0.0f, 0.05f, 0.0f};
  character.localPosition = {12.0f, 4.0f, -6.0f};
  runFrames(1);
  // Only x and z come from the character. The height stays at the shadow's own 0.05 while the
  // character stands at 4 and later at 9.
  EXPECT_EQ(shadow.position(), glm::vec3(12.0f, 0.05f, -6.0f));
  EXPECT_EQ(shadow.localScale, glm::vec3(1.5f));
  character.localPosition = {13.0f, 9.0f, -7.0f};
  runFrames(1);
  EXPECT_EQ(shadow.position(), glm::vec3(13.0f, 0.05f, -7.0f));
  // With the reference emptied the shadow stops at its last place, x 13 and z -7, although the
  // character moves to the origin.
  display.character = {};
  character.localPosition = glm::vec3(0.0f);
  runFrames(1);
  EXPECT_EQ(shadow.position(), glm::vec3(13.0f, 0.05f, -7.0f));
}

TEST_F(RealtimeShadowDisplayTest, ItsMaterialGoesWithIt) {
  runFrames(1);
  // A weak pointer watches the material without keeping it alive, and the loop reads by reference
  // so that no extra owner is left behind.
  std::weak_ptr<Material> material;
  for (const auto& m : renderer.materials) material = m;
  // Without a live material here, finding it expired later would prove nothing.
  ASSERT_FALSE(material.expired());
  // Called directly so that the renderer is still there to inspect. The material expires only if
  // both the renderer's list and the display let go of it.
  display.onDestroy();
  EXPECT_TRUE(renderer.materials.empty());
  EXPECT_TRUE(material.expired());
  EXPECT_EQ(display.material(), nullptr);
}

}  // namespace
