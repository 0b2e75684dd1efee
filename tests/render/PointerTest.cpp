// What the live window's pointer lands on: the topmost drawn widget under it, the nearest object from there that
// takes pointers, and dialogs that cover what lies beneath them.
#include <gtest/gtest.h>

#include "render/HudPicture.h"
#include "render/RenderFixture.h"
#include "render/WorldPicture.h"

namespace rs::render::test {
namespace {

// These tests check which widget a canvas point resolves to. `button` builds a captioned button,
// and `at` reads the world and the HUD anew on each call, so a dialog opened or hidden between two
// calls counts at once. Points use the same 1080-unit-high canvas coordinates as the widget
// positions.
class PointerTest : public RenderFixture {
 protected:
  // The scale is 360 / 1080, so canvas point (900, 450) is asked for as (300, 150).
  PointerTarget at(glm::vec2 canvasPoint) {
    const WorldPicture world = WorldPicture::read(16.0f / 9.0f);
    const float scale = static_cast<float>(kHeight) / 1080.0f;
    return HudPicture::read(kWidth, kHeight, world).pointerAt(canvasPoint * scale);
  }
  SceneObject& button(const std::string& name, SceneObject& parent, glm::vec2 position) {
    SceneObject& o = SceneObject::create(name, &parent);
    o.addComponent<Image>().place({0, 0}, {0, 0}, {0, 0}, position, {200, 100});
    o.getComponent<Image>()->sprite = "button";
    o.addComponent<Button>().place({0, 0}, {0, 0}, {0, 0}, position, {200, 100});
    auto& label = SceneObject::create("label", &o).addComponent<Text>();
    // Anchors from 0 to 1 with no extra size stretch the caption over the whole button, so it lies
    // between the pointer and the button.
    label.place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    label.text = "确定";
    return o;
  }
};

TEST_F(PointerTest, ThePointerFindsTheButtonUnderItThroughItsCaptionAndIsStoppedByADialogAbove) {
  SceneObject& hud = canvas();
  SceneObject& confirm = button("exitScence", hud, {800, 400});
  const glm::vec2 onIt{900, 450};
  EXPECT_EQ(at(onIt).widget, &confirm) << "the caption over the button passes the pointer to it";
  EXPECT_TRUE(at(onIt).overHud);

  const PointerTarget beside = at({100, 900});
  EXPECT_EQ(beside.widget, nullptr);
  EXPECT_FALSE(beside.overHud) << "nothing drawn there: a tap on the world";

  // Spans 600 to 1300 by 300 to 700, which covers the whole first button.
  Panel& dialog = widget<Panel>("exitGameToast", hud, {600, 300}, {700, 400});
  dialog.color = rgba255(24, 28, 36, 235);
  const PointerTarget covered = at(onIt);
  EXPECT_EQ(covered.widget, nullptr);
  EXPECT_TRUE(covered.overHud) << "the dialog takes the pointer from the world too";

  // The position is relative to the dialog: 650 to 850 by 350 to 450 on the canvas.
  SceneObject& cancel = button("hideExitGame", dialog.object(), {50, 50});
  EXPECT_EQ(at({700, 400}).widget, &cancel);
  dialog.object().setActive(false);
  EXPECT_EQ(at(onIt).widget, &confirm) << "a hidden dialog covers nothing";
}

}  // namespace
}  // namespace rs::render::test
