// HUD texts at the widest values they take: a value never runs into its unit or caption, and the texts of one row
// sit on one baseline. Each pair is drawn in two pure colours and found in the picture by colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "activities/kart/GameUIManager.h"
#include "activities/kart/KartHud.h"
#include "bridge/ConfigP.h"
#include "kits/workout/HudLayout.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "render/RenderFixture.h"

namespace rs::render::test {
namespace {

// The size snapshots are made at by default, and a small one, where a pixel more or less of rounding matters most.
constexpr glm::ivec2 kSizes[] = {{1280, 720}, {640, 360}};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

/// A text on the left of a row and the one after it, with the widest texts they show.
struct Pair {
  const char* row;
  Text* left;
  std::string leftText;
  Text* right;
  std::string rightText;
};

class TextFitTest : public RenderFixture {
 protected:
  static Text* textNamed(SceneObject& root, const std::string& name) {
    if (root.name() == name)
      if (auto* t = root.getComponent<Text>()) return t;
    for (const auto& child : root.children())
      if (Text* found = textNamed(*child, name)) return found;
    return nullptr;
  }

  /// The ink width in pixels of `text` at the size of `like`, drawn alone in a box with room to spare.
  int freeWidth(const Text& like, const std::string& text) {
    SceneObject& probe = canvas();
    Text& t = widget<Text>("probe", probe, {10, 700}, {1800, 300});
    t.fontSize = like.fontSize;
    t.text = text;
    t.color = kRed;
    // Only the probe: every other canvas is off while it is measured.
    std::vector<SceneObject*> hidden;
    for (const auto& root : rs::Engine::get().activeScene().roots())
      if (root.get() != &probe && root->activeSelf()) {
        root->setActive(false);
        hidden.push_back(root.get());
      }
    const Texture shot = capture(width_, height_);
    if (std::getenv("FIT_DEBUG")) shot.writePng("/tmp/i25s/fit-probe-" + text + ".png");
    const PixelBox ink = inkOfColour(shot, true);
    for (SceneObject* o : hidden) o->setActive(true);
    probe.setActive(false);
    probe.destroy();
    return ink.x1 - ink.x0;
  }

  /// At each picture size, each pair alone in red and green: the left ink ends at least 2 pixels before the right
  /// begins, both on one line; with digits and capitals in both, their ink ends on the same row of pixels.
  void check(const std::vector<Pair>& pairs) {
    for (const glm::ivec2 size : kSizes) {
      width_ = size.x;
      height_ = size.y;
      SCOPED_TRACE(std::to_string(width_) + " x " + std::to_string(height_));
      checkAtSize(pairs);
    }
  }

  void checkAtSize(const std::vector<Pair>& pairs) {
    for (const Pair& pair : pairs) {
      SCOPED_TRACE(pair.row);
      ASSERT_TRUE(pair.left && pair.right);
      const glm::vec4 leftColour = pair.left->color, rightColour = pair.right->color;
      const std::string leftBefore = pair.left->text, rightBefore = pair.right->text;
      pair.left->color = kRed;
      pair.right->color = kGreen;
      pair.left->text = pair.leftText;
      pair.right->text = pair.rightText;
      const Texture wide = capture(width_, height_);
      if (std::getenv("FIT_DEBUG")) wide.writePng(std::string("/tmp/i25s/fit-") + pair.row + ".png");
      const PixelBox a = inkOfColour(wide, true), b = inkOfColour(wide, false);
      ASSERT_FALSE(a.empty()) << pair.leftText << " not drawn";
      ASSERT_FALSE(b.empty()) << pair.rightText << " not drawn";
      // Whole: about as wide as the same text drawn with room to spare (a lost last character is a tenth or more).
      EXPECT_GE(a.x1 - a.x0, freeWidth(*pair.left, pair.leftText) * 9 / 10 - 1) << pair.leftText << " is cut";
      EXPECT_GE(b.x1 - b.x0, freeWidth(*pair.right, pair.rightText) * 9 / 10 - 1) << pair.rightText << " is cut";
      EXPECT_LE(a.x1 + 2, b.x0) << "\"" << pair.leftText << "\" ends at " << a.x1 << ", \"" << pair.rightText
                                << "\" begins at " << b.x0;
      // One line each: a text that wrapped or lost a part would be taller or cut.
      EXPECT_LT(a.y1 - a.y0, pair.left->fontSize) << pair.leftText << " is not on one line";
      pair.left->text = "H0";
      pair.right->text = "H0";
      const Texture probe = capture(width_, height_);
      EXPECT_NEAR(inkOfColour(probe, true).y1, inkOfColour(probe, false).y1, 1) << "two baselines";
      pair.left->color = leftColour;
      pair.right->color = rightColour;
      pair.left->text = leftBefore;
      pair.right->text = rightBefore;
    }
  }

  int width_ = 0;
  int height_ = 0;

  void TearDown() override {
    ConfigP::watchType = "0";
    ConfigP::loadSceneName = "loading";
    RenderFixture::TearDown();
  }
};

TEST_F(TextFitTest, TheLiveValuesOfEveryRideHudFitTheirWidestValuesInBothUnits) {
  for (const char* unit : {"0", "1"}) {
    SCOPED_TRACE(unit);
    ConfigP::watchType = unit;
    SceneObject& hud = canvas();
    const LiveValues v = HudLayout::liveValues(hud);
    SceneObject& strip = *hud.findChild("liveValues");
    Text* cadenceUnit = textNamed(strip, "cadenceUnit");
    Text* calorieUnit = textNamed(strip, "calorieUnit");
    const std::string wide = "9999.9";
    check({{"clock", v.time.get(), "23:59", v.seconds.get(), "59"},
           {"seconds to speed", v.seconds.get(), "59", v.speed.get(), wide},
           {"speed", v.speed.get(), wide, v.speedUnit.get(), v.speedUnit->text},
           {"speed unit to distance", v.speedUnit.get(), v.speedUnit->text, v.distance.get(), wide},
           {"distance", v.distance.get(), wide, v.distanceUnit.get(), v.distanceUnit->text},
           {"distance unit to cadence", v.distanceUnit.get(), v.distanceUnit->text, v.cadence.get(), "999"},
           {"cadence", v.cadence.get(), "999", cadenceUnit, cadenceUnit->text},
           {"cadence unit to calories", cadenceUnit, cadenceUnit->text, v.calorie.get(), wide},
           {"calories", v.calorie.get(), wide, calorieUnit, "Kcal"},
           {"calorie unit to heart rate", calorieUnit, "Kcal", v.heartRateValue.get(), "999"}});
    // The buttons at the right begin at 1420 canvas units: the heart rate ends before them.
    const Rect heart = v.heartRateValue->canvasRect({1920, 1080});
    EXPECT_LE(heart.x + heart.width, 1400.0f);
    hud.setActive(false);
    hud.destroy();
  }
}

TEST_F(TextFitTest, TheRecordPanelsRowsHoldTheirWidestValuesOnOneBaseline) {
  SceneObject& hud = canvas();
  const RecordPanel r = HudLayout::recordPanel(hud, {});
  r.show();
  SceneObject& panel = *r.panel;
  check({{"time", textNamed(panel, "recordTimeCaption"), "时长", r.time.get(), "23:59:59"},
         {"speed caption", textNamed(panel, "recordSpeedCaption"), "平均速度", r.speed.get(), "9999.99"},
         {"speed", r.speed.get(), "9999.99", r.speedUnit.get(), "Km/h"},
         {"distance", r.distance.get(), "9999.9", r.distanceUnit.get(), "Miles"},
         {"calories", r.calorie.get(), "9999.9", textNamed(panel, "recordCalorieUnit"), "Kcal"}});
}

TEST_F(TextFitTest, TheKartHudAndItsResultHoldTheirWidestValues) {
  GameUIManager& hud = buildKartHud();
  hud.GameStartUI->setActive(true);
  SceneObject& strip = *hud.object().findChild("GameStartUI/liveValues");
  check({{"clock to place", hud.timeText.get(), "99:59", textNamed(strip, "rankCaption"), "名次"},
         {"place", textNamed(strip, "rankCaption"), "名次", hud.rankText.get(), "5"},
         {"cadence", hud.cadence.get(), "999", textNamed(strip, "cadenceUnit"), "rpm"},
         {"calories", hud.calorie.get(), "9999.9", textNamed(strip, "calorieUnit"), "Kcal"},
         {"calorie unit to heart rate", textNamed(strip, "calorieUnit"), "Kcal", hud.heartRateValue.get(), "999"}});
  hud.GameStartUI->setActive(false);

  SceneObject& result = hud.resultPanle.instantiate(&hud.object());
  result.setActive(true);
  check({{"distance", textNamed(result, "DistanceCaption"), "里程", textNamed(result, "Distance"), "9999.99  Km"},
         {"calories", textNamed(result, "CalorieCaption"), "卡路里", textNamed(result, "Calorie"), "9999.9  Kcal"},
         {"time", textNamed(result, "SpendTimeCaption"), "用时", textNamed(result, "SpendTime"), "99:59"}});
}

}  // namespace
}  // namespace rs::render::test
