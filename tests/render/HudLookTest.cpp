// What the viewer does for a rider beyond placing widgets: a head-to-head rider is drawn as a rider on a bike, name
// tags that would overlap move apart, the user's icon lies over every other on a mini-map, an empty input shows its
// hint.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "kits/scenekit/Material.h"
#include "kits/scenekit/MeshFilter.h"
#include "kits/scenekit/MeshRenderer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Minimap.h"
#include "render/RenderFixture.h"

namespace rs::render::test {
namespace {

bool overlap(const PixelBox& a, const PixelBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

class HudLookTest : public RenderFixture {};

TEST_F(HudLookTest, AHeadToHeadRiderIsARiderOnABikeInItsCoat) {
  SceneObject& camera = SceneObject::create("Main Camera");
  camera.tag = "MainCamera";
  camera.localPosition = {0.0f, 1.6f, 0.0f};
  camera.localRotation = glm::angleAxis(glm::radians(8.0f), glm::vec3(1, 0, 0));
  // The race's rider: an animated root whose only mesh is a stand-in body carrying the coat's picture.
  SceneObject& rider = SceneObject::create("pkBikeMan(Clone)");
  rider.localPosition = {0.0f, 0.0f, 5.0f};
  rider.addComponent<Animator>().controller = "BikeRider";
  SceneObject& body = SceneObject::create("Cyclist_body", &SceneObject::create("Cyclist_Mesh", &SceneObject::create("Character", &rider)));
  body.addComponent<MeshFilter>().mesh = std::make_shared<Mesh>(Mesh::box("Cyclist_body", {0.4f, 0.7f, 0.3f}, {0.0f, 1.3f, 0.0f}));
  auto material = std::make_shared<Material>();
  auto coat = std::make_shared<Texture>(2, 2);
  for (std::size_t i = 0; i < coat->rgba.size(); i += 4) {
    coat->rgba[i] = 40;
    coat->rgba[i + 1] = 110;
    coat->rgba[i + 2] = 230;
    coat->rgba[i + 3] = 255;
  }
  material->mainTexture = coat;
  body.addComponent<MeshRenderer>().materials = {material};
  const Texture picture = capture();
  int coatPixels = 0, tyrePixels = 0, standIn = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const glm::ivec4 p = pixelAt(picture, x, y);
      coatPixels += p.b > 120 && p.b > p.r * 2 && p.b > p.g + 40;
      tyrePixels += p.r < 45 && p.g < 45 && p.b < 50;
      standIn += p.r > 200 && p.g > 200 && p.b > 200;
    }
  EXPECT_GT(coatPixels, 300) << "no rider in the coat's blue";
  EXPECT_GT(tyrePixels, 100) << "no wheels";
  EXPECT_LT(standIn, 50) << "the white stand-in body is drawn";
}

TEST_F(HudLookTest, NameTagsOfRidersSideBySideDoNotOverlap) {
  SceneObject& camera = SceneObject::create("Main Camera");
  camera.tag = "MainCamera";
  camera.localPosition = {0.0f, 1.6f, 0.0f};
  const auto tag = [](const std::string& name, glm::vec3 at, glm::vec4 colour) {
    Text& t = SceneObject::create(name).addComponent<Text>();
    t.object().localPosition = at;
    t.text = name;
    t.fontSize = 40;
    t.color = colour;
    return &t;
  };
  // Two riders a little apart, the farther one's tag where the nearer one's is.
  tag("骑手A", {0.0f, 2.4f, 6.0f}, {1, 0, 0, 1});
  tag("骑手B", {0.1f, 2.45f, 6.4f}, {0, 1, 0, 1});
  const Texture both = capture();
  const PixelBox a = inkOfColour(both, true), b = inkOfColour(both, false);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_FALSE(overlap(a, b)) << "A " << a.x0 << "," << a.y0 << "-" << a.x1 << "," << a.y1 << " B " << b.x0 << ","
                              << b.y0 << "-" << b.x1 << "," << b.y1;
  // The nearer tag keeps its place over its rider; the farther one moved up, above it.
  EXPECT_LT(b.y1, a.y0 + 2);
}

TEST_F(HudLookTest, TheUsersIconLiesOverTheOthersHoweverLateTheyCame) {
  SceneObject& hud = canvas();
  SceneObject& map = SceneObject::create("Minimap", &hud);
  auto& area = map.addComponent<Panel>();
  area.place({0, 0}, {0, 0}, {0, 0}, {40, 40}, {300, 300});
  area.color = {0, 0, 0, 0.5f};
  SceneObject& icons = SceneObject::create("Icons", &map);
  icons.addComponent<Panel>().place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).color = {0, 0, 0, 0};
  auto& minimap = map.addComponent<Minimap>();
  minimap.icons = ObjectRef(icons);
  minimap.iconSize = {60, 60};
  SceneObject& user = SceneObject::create("user");
  SceneObject& other = SceneObject::create("other");
  minimap.show(user, 1);
  minimap.show(other, 2);  // made after the user's, so later in the list
  engine().frame();
  const Rect at = minimap.iconOf(user)->getComponent<Image>()->canvasRect({1920, 1080});
  const float s = static_cast<float>(kHeight) / 1080.0f;
  const int x = static_cast<int>((at.x + at.width * 0.5f) * s);
  const int y = kHeight - static_cast<int>((at.y + at.height * 0.5f) * s);
  const glm::ivec4 centre = pixelAt(capture(), x, y);
  // The user's icon is orange, the others' white.
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.b, 120) << "the other rider's icon lies over the user's";
}

TEST_F(HudLookTest, AnEmptyTextInputShowsItsHintAndTypedTextReplacesIt) {
  SceneObject& hud = canvas();
  InputField& field = widget<InputField>("BarrageInput", hud, {400, 300}, {900, 120});
  field.color = {1, 1, 1, 1};
  const Texture blank = capture();
  field.placeholder = "说点什么吧…";
  const Texture hint = capture();
  EXPECT_GT(changeBetween(hint, blank, 40).count, 150) << "no hint drawn";
  field.type("你好");
  const Texture typed = capture();
  EXPECT_GT(changeBetween(typed, hint, 40).count, 150);
  // The hint is dimmer than what the user typed.
  const PixelBox box = pixelsOf(field);
  int darkestHint = 255, darkestTyped = 255;
  for (int y = box.y0 + 3; y < box.y1 - 3; ++y)
    for (int x = box.x0 + 3; x < box.x1 - 3; ++x) {
      darkestHint = std::min(darkestHint, pixelAt(hint, x, y).r);
      darkestTyped = std::min(darkestTyped, pixelAt(typed, x, y).r);
    }
  EXPECT_GT(darkestHint, darkestTyped + 40);
}

}  // namespace
}  // namespace rs::render::test
