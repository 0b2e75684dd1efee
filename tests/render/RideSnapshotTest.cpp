// A scripted scenery ride photographed mid-ride and at its record panel: the speed text inks its own rectangle,
// the user's rider is where the ride camera sees it, the exit dialog shows only when it is up.
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/ui/PathFollower.h"
#include "render/RenderFixture.h"
#include "render/RidingFixture.h"

namespace rs::render::test {
namespace {

// The tests drive a whole module into a ride and compare pairs of captures that differ in one
// thing: the speed text, the rider or the exit dialog. The changed pixels must then lie where the
// widget's rectangle or the camera projection puts them. The fixture brings the ride to its state
// before each test, and the scene searches find the objects by name.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class RideSnapshotTest : public RidingFixture {
 protected:
  // The base fixture must be up before `rideTo` can call into the module. A failed assertion here
  // keeps the test body from running, so the tests may rely on being in the ride scene.
  void SetUp() override {
    RidingFixture::SetUp();
    rideTo("12");
    ASSERT_EQ(activeScene(), "bike1");
  }

  Texture capture() { return captureWith(view, kWidth, kHeight); }

  /// The user's rider: the one whose name tag shows the user's nickname.
  static SceneObject* userRider() {
    // Only root objects are tried, each by the path from itself to its name tag. The nickname
    // compared is the one `rideTo` signs in with.
    for (const auto& root : rs::Engine::get().activeScene().roots()) {
      const SceneObject* label = root->findChild("NickName/name");
      const auto* text = label ? label->getComponent<Text>() : nullptr;
      if (text && text->text == "骑行者小周") return root.get();
    }
    return nullptr;
  }

  OffscreenView view;
};

// Depth first, with the object itself before its children, so the first of several equal names
// wins. Inactive objects are searched too, which the exit dialog test needs.
SceneObject* findDeep(SceneObject& from, const std::string& name) {
  if (from.name() == name) return &from;
  for (const auto& child : from.children())
    if (SceneObject* found = findDeep(*child, name)) return found;
  return nullptr;
}

SceneObject* findInScene(const std::string& name) {
  for (const auto& root : rs::Engine::get().activeScene().roots())
    if (SceneObject* found = findDeep(*root, name)) return found;
  return nullptr;
}

TEST_F(RideSnapshotTest, TheSpeedTextInksItsOwnRectangle) {
  SceneObject* speed = findInScene("playerSpeed");
  ASSERT_NE(speed, nullptr);
  auto* text = speed->getComponent<Text>();
  ASSERT_EQ(text->text, "18.0");
  const Texture shown = capture();
  const std::string was = text->text;
  // Only the text changes and the module clock is not run between the captures, so the difference
  // is the text's own ink.
  text->text.clear();
  const Texture without = capture();
  text->text = was;

  const Rect r = text->canvasRect({kWidth, kHeight});
  const float s = kHeight / 1080.0f;
  const Change ink = changeBetween(shown, without);
  EXPECT_GT(ink.count, 300);
  EXPECT_GE(ink.box.x0, static_cast<int>(r.x * s));
  EXPECT_LE(ink.box.x1, static_cast<int>(std::ceil((r.x + r.width) * s)));
  // Canvas y grows upwards and picture y downwards, so the rectangle's top edge, r.y + r.height,
  // gives the smallest pixel row.
  EXPECT_GE(ink.box.y0, kHeight - static_cast<int>(std::ceil((r.y + r.height) * s)));
  EXPECT_LE(ink.box.y1, kHeight - static_cast<int>(r.y * s));
}

TEST_F(RideSnapshotTest, TheUsersRiderIsWhereTheRideCameraSeesIt) {
  SceneObject* rider = userRider();
  ASSERT_NE(rider, nullptr);
  const SceneObject* camera = SceneObject::findWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(camera->parent(), rider) << "mid-ride the camera is the rider's own";
  ASSERT_GT(rider->getComponent<PathFollower>()->speed(), 0.0f);

  const Texture with = capture();
  rider->setActive(false);
  const Texture without = capture();
  rider->setActive(true);
  // Aims one unit above the rider's origin, at the body and not at the ground under it.
  const glm::vec2 body = projected(*camera, rider->position() + glm::vec3(0.0f, 1.0f, 0.0f), kWidth, kHeight);
  const Change drawn = changeBetween(with, without);
  ASSERT_GT(drawn.count, 2000);
  EXPECT_TRUE(drawn.box.contains(static_cast<int>(body.x), static_cast<int>(body.y)))
      << "rider drawn in " << drawn.box.x0 << ".." << drawn.box.x1 << " x " << drawn.box.y0 << ".." << drawn.box.y1
      << ", projected at " << body.x << ", " << body.y;
}

TEST_F(RideSnapshotTest, TheExitDialogShowsOnlyWhileItIsUp) {
  const Texture riding = capture();
  SceneObject* dialog = findInScene("exitGameToast");
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(dialog->activeInHierarchy());
  const auto* panel = dialog->getComponent<Widget>();
  call("Canvas", "showExitGame");
  runFor(0.1);
  ASSERT_TRUE(dialog->activeInHierarchy());
  const Texture asking = capture();
  const Rect r = panel->canvasRect({kWidth, kHeight});
  const float s = kHeight / 1080.0f;
  const Change shown = changeBetween(asking, riding);
  // The factor s * s turns canvas area into pixels, and half of that must change. With s = 2/3 a
  // 900 by 450 dialog covers 180000 pixels, so more than 90000 would have to differ.
  EXPECT_GT(shown.count, static_cast<int>(r.width * r.height * s * s * 0.5f)) << "the dialog must cover its rectangle";
  // The dialog's centre shows the dialog's dark colour, not the world behind it.
  const glm::ivec4 centre = pixelAt(asking, kWidth / 2, kHeight / 2 + 60);
  // The three channels together stay under 180, an average below 60 each.
  EXPECT_LT(centre.r + centre.g + centre.b, 3 * 60);
}

}  // namespace
}  // namespace rs::render::test
