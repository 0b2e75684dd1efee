// The kart race photographed from its chase camera just after the start: the road's surface where the camera sees
// the track, the ground beside it, and each kart, box and weapon in flight drawn where the camera projection puts it.
#include <gtest/gtest.h>

#include "activities/kart/KartSceneFixture.h"
#include "kits/scenekit/MeshRenderer.h"
#include "render/RenderFixture.h"

namespace rs::render::test {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

class KartSnapshotTest : public kart::test::KartSceneFixture {
 protected:
  void SetUp() override {
    KartSceneFixture::SetUp();
    openAndStart(0, 3);
    clearBoxes();
    reading(kart::test::record("20"));
    runSeconds(2.0);
    camera = SceneObject::findWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->name(), "playerCamera") << "the race is seen from the chase camera";
  }

  Texture capture() { return captureWith(view, kWidth, kHeight); }

  /// Where the camera sees the track at `ahead` past the user's kart and `offset` to its left.
  glm::ivec2 onTrack(float ahead, float offset) const {
    const glm::vec3 p = game().GetPointByLen(user().moveLen + ahead, offset);
    return glm::ivec2(projected(*camera, p, kWidth, kHeight));
  }

  /// The road's mesh: the object of the road resource, whose mesh lies along the track.
  static MeshRenderer* road() {
    for (const auto& root : Engine::get().activeScene().roots())
      if (root->name().find("SeasideRoad") != std::string::npos) return root->getComponent<MeshRenderer>();
    return nullptr;
  }

  const SceneObject* camera = nullptr;
  OffscreenView view;
};

// The road's grey (a little bluish in the haze far off), and the sand of the seaside ground.
bool grey(const glm::ivec4& p) { return std::abs(p.r - p.b) < 24 && std::abs(p.g - p.b) < 24 && p.r < 150; }
bool sandy(const glm::ivec4& p) { return p.r > p.b + 25 && p.g > p.b + 20; }
bool red(const glm::ivec4& p) { return p.r > 110 && p.g < 40 && p.b < 40; }

TEST_F(KartSnapshotTest, TheRoadLiesWhereTheCameraSeesTheTrackAndTheGroundBesideIt) {
  MeshRenderer* surface = road();
  ASSERT_NE(surface, nullptr);
  const Texture shown = capture();
  surface->enabled = false;
  const Texture bare = capture();
  surface->enabled = true;

  // On the track, ahead of the karts, between their lanes and at its edges: the road's grey, and without the road
  // something else.
  for (float offset : {-22.0f, -13.5f, 4.5f, 13.5f, 22.0f}) {
    const glm::ivec2 at = onTrack(60.0f, offset);
    ASSERT_TRUE(at.x >= 0 && at.x < kWidth && at.y >= 0 && at.y < kHeight) << "offset " << offset;
    const glm::ivec4 p = pixelAt(shown, at.x, at.y);
    EXPECT_TRUE(grey(p)) << "offset " << offset << " at " << at.x << ", " << at.y << ": " << p.r << " " << p.g << " "
                         << p.b;
    EXPECT_GT(difference(shown, bare, at.x, at.y), 40) << "offset " << offset;
  }
  // Off the road on both sides, short of the buildings: the sand of the seaside ground.
  for (float offset : {-32.0f, 32.0f}) {
    const glm::ivec2 at = onTrack(60.0f, offset);
    const glm::ivec4 p = pixelAt(shown, at.x, at.y);
    EXPECT_TRUE(sandy(p)) << "offset " << offset << ": " << p.r << " " << p.g << " " << p.b;
  }
}

TEST_F(KartSnapshotTest, KartsBoxesAndWeaponsInFlightAreWhereTheCameraSeesThem) {
  SceneObject& shell = parkedWeapon(1, user().moveLen + 35.0f, -6.0f);
  SceneObject& box = boxAt(2, user().moveLen + 45.0f, 9.0f);
  module->frame();
  struct Case {
    const char* what;
    SceneObject* object;
    float height;
  };
  const Case cases[] = {
      {"the user's kart", &user().object(), 0.5f},
      {"a computer kart", &opponent(1).object(), 0.5f},
      {"a green shell", &shell, 1.0f},
      {"a glove box", &box, 1.5f},
  };
  for (const Case& c : cases) {
    const Texture with = capture();
    c.object->setActive(false);
    const Texture without = capture();
    c.object->setActive(true);
    const glm::vec2 at = projected(*camera, c.object->position() + glm::vec3(0.0f, c.height, 0.0f), kWidth, kHeight);
    const Change drawn = changeBetween(with, without);
    EXPECT_GT(drawn.count, 30) << c.what;
    EXPECT_TRUE(drawn.box.contains(static_cast<int>(at.x), static_cast<int>(at.y)))
        << c.what << " drawn in " << drawn.box.x0 << ".." << drawn.box.x1 << " x " << drawn.box.y0 << ".."
        << drawn.box.y1 << ", projected at " << at.x << ", " << at.y;
    // Nothing else moves: the change stays around the object.
    EXPECT_LT(drawn.box.x1 - drawn.box.x0, kWidth / 2) << c.what;
  }
}

TEST_F(KartSnapshotTest, AMeshOwnColourIsDrawnAndItsRendererSwitchesItOff) {
  // The user's kart body: its material's colour, lit, where the kart is; switched off, what lies behind shows.
  SceneObject* body = user().object().findChild("Kart");
  ASSERT_NE(body, nullptr);
  auto* renderer = body->getComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  renderer->material()->color = {1.0f, 0.0f, 0.0f, 1.0f};
  // The top of its rear, which the camera behind sees.
  const glm::vec3 rear{body->localToWorld() * glm::vec4(0.0f, 1.0f, -2.0f, 1.0f)};
  const glm::vec2 at = projected(*camera, rear, kWidth, kHeight);
  const glm::ivec4 shown = pixelAt(capture(), static_cast<int>(at.x), static_cast<int>(at.y));
  EXPECT_TRUE(red(shown)) << shown.r << " " << shown.g << " " << shown.b;
  renderer->enabled = false;
  const glm::ivec4 off = pixelAt(capture(), static_cast<int>(at.x), static_cast<int>(at.y));
  EXPECT_FALSE(red(off)) << "a renderer switched off draws nothing";
}

}  // namespace
}  // namespace rs::render::test
