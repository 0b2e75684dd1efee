// Widgets: rectangle layout in the canvas, the screen-size scaler, and widget events.
#include "platform/ui/Widgets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "support/EngineFixture.h"

namespace rs::test {
namespace {

using ::testing::ElementsAre;

void expectRect(const Rect& r, float x, float y, float width, float height) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, width, 0.01f);
  EXPECT_NEAR(r.height, height, 0.01f);
}

// The object must be declared before the canvas: members are initialised in declaration order, and
// the canvas is added to that object.
class WidgetTest : public EngineFixture {
 protected:
  WidgetTest() : canvasObject(SceneObject::create("MainCanvas")), canvas(canvasObject.addComponent<Canvas>()) {}
  SceneObject& canvasObject;
  Canvas& canvas;
};

// The size is added to the span between the anchors, so it is the full size when the anchors
// coincide and a margin when they are apart. The position shifts the pivot from its reference
// point within that span.
struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
  Rect expected;
};

class RectLayoutTest : public WidgetTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTest, PlacesTheWidgetInTheCanvas) {
  const auto& c = GetParam();
  auto& text = SceneObject::create("playerSpeed", &canvasObject).addComponent<Text>();
  text.place(c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
  expectRect(text.canvasRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
}

// Expected values follow from a canvas of 1920 × 1080. For topRight the pivot lands at (1910,
// 1070), and taking off 100 × 40 gives (1810, 1030). For stretchedWithMargins the width is 1920 -
// 20 = 1900, centred on 960, so the left edge is 10. For middleHalfShifted the anchors span 480 to
// 1440, and the shift of 10 moves the left edge to 490.
INSTANTIATE_TEST_SUITE_P(
    AtFullHd, RectLayoutTest,
    ::testing::Values(
        LayoutCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {910, 490, 100, 100}},
        LayoutCase{"bottomLeft", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}, {10, 20, 200, 50}},
        LayoutCase{"topRight", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}, {1810, 1030, 100, 40}},
        LayoutCase{"stretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1900, 1060}},
        LayoutCase{"topBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 1000, 1920, 80}},
        LayoutCase{"pivotTopLeft", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {5, -5}, {200, 100}, {965, 435, 200, 100}},
        LayoutCase{"middleHalfShifted", {0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {10, 0}, {0, 0},
                   {490, 270, 960, 540}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, NestedWidgetsAreLaidOutInTheNearestWidgetAbove) {
  auto& panelObject = SceneObject::create("recordPanal", &canvasObject);
  auto& panel = panelObject.addComponent<Panel>();
  panel.place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
  auto& group = SceneObject::create("Group", &panelObject);  // no widget of its own
  auto& button = SceneObject::create("goBackToApp", &group).addComponent<Button>();
  button.place({0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50});
  expectRect(panel.canvasRect(), 10, 10, 1900, 1060);
  // The button is 5 units from the panel's corner, which is itself at 10, so the result is 15 in
  // canvas units. Measured from the canvas it would have been 5.
  expectRect(button.canvasRect(), 15, 15, 50, 50);
}

struct ScreenCase {
  int width, height;
  float match;
  float expectedScale;
};

// The scale blends the width ratio to 1920 and the height ratio to 1080: match 0 takes the width,
// 1 the height, and 0.5 their geometric mean. At 2400 × 1080 the ratios are 1.25 and 1, so the
// mean is the square root of 1.25. In portrait they are 0.5625 and about 1.778, whose product is
// 1.
TEST_F(WidgetTest, TheCanvasScalesTheFullHdLayoutToTheScreen) {
  const ScreenCase cases[] = {
      {1920, 1080, 0.5f, 1.0f},
      {3840, 2160, 0.5f, 2.0f},
      {1280, 720, 0.5f, 2.0f / 3.0f},
      {2400, 1080, 0.5f, std::sqrt(1.25f)},
      {2400, 1080, 0.0f, 1.25f},
      {2400, 1080, 1.0f, 1.0f},
      {1080, 1920, 0.5f, 1.0f},  // portrait: the width and height ratios cancel out
  };
  auto& bar = SceneObject::create("bar", &canvasObject).addComponent<Image>();
  bar.place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
    // No frame runs between changing the screen or the match value and reading the scale, so the
    // canvas has to reflect both at once.
    Screen::setSize(c.width, c.height);
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFactor(), c.expectedScale, 1e-4f);
    const Rect size = canvas.canvasSize();
    // Canvas units times the scale must give back the screen's pixels on both axes, whatever the
    // match value.
    EXPECT_NEAR(size.width * canvas.scaleFactor(), static_cast<float>(c.width), 0.01f);
    EXPECT_NEAR(size.height * canvas.scaleFactor(), static_cast<float>(c.height), 0.01f);
    expectRect(bar.canvasRect(), 0, 0, size.width, size.height);
  }
}

TEST_F(WidgetTest, AWideScreenMovesCornerAnchoredWidgetsWithTheCorner) {
  Screen::setSize(2400, 1080);
  auto& text = SceneObject::create("toastTitle", &canvasObject).addComponent<Text>();
  text.place({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40});
  const Rect size = canvas.canvasSize();
  // The expected place is taken from the actual canvas size. The margin of 10 plus the widget's
  // own 100 × 40 puts its lower-left corner 110 and 50 units in from the corner.
  expectRect(text.canvasRect(), size.width - 110, size.height - 50, 100, 40);
}

// In world space the canvas takes its size from its own sizeDelta, so neither the screen size nor
// the scaler affects it or the text stretched across it.
TEST_F(WidgetTest, AWorldSpaceCanvasKeepsItsOwnSizeWhateverTheScreen) {
  auto& labelObject = SceneObject::create("NameLabel");
  auto& label = labelObject.addComponent<Canvas>();
  label.renderMode = CanvasRenderMode::WorldSpace;
  label.rect.sizeDelta = {300, 80};
  auto& name = SceneObject::create("nickName", &labelObject).addComponent<Text>();
  name.place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{2400, 1080}}) {
    Screen::setSize(w, h);
    expectRect(label.canvasSize(), 0, 0, 300, 80);
    expectRect(name.canvasRect(), 0, 0, 300, 80);
  }
}

// Changing the orientation swaps width and height when the longer side does not already lie the
// right way.
TEST_F(WidgetTest, ScreenOrientationPutsTheLongerSideAcross) {
  Screen::setSize(1080, 2400);
  Screen::setOrientation(ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(Screen::width(), 2400);
  EXPECT_EQ(Screen::height(), 1080);
  Screen::setOrientation(ScreenOrientation::Portrait);
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 2400);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
}

// ---- events ----

TEST_F(WidgetTest, AClickRunsEveryListenerInOrderAndSurvivesAThrowingOne) {
  auto& button = SceneObject::create("showExitGame", &canvasObject).addComponent<Button>();
  std::vector<std::string> heard;
  button.onClick.push_back([&] { heard.push_back("first"); });
  button.onClick.push_back([&] {
    heard.push_back("second");
    // This adds to the listener list while the click is going through it, and push_back can move
    // the vector's storage. The click must carry on with the listeners it started with, so "added"
    // is not heard this time.
    button.onClick.push_back([&] { heard.push_back("added"); });
    throw std::runtime_error("listener broke");
  });
  button.onClick.push_back([&] { heard.push_back("third"); });
  button.click();
  EXPECT_THAT(heard, ElementsAre("first", "second", "third"));
  // The exception is caught for each listener, so the third still runs. It is logged once, with a
  // trace naming the widget kind and the object.
  const auto failures = linesOf(LogKind::Exception, "listener broke");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].trace, "Button.showExitGame\n");
  heard.clear();
  // Keeps the first listener and drops the rest, including the one added during the click.
  button.onClick.resize(1);
  button.click();
  EXPECT_THAT(heard, ElementsAre("first"));
}

TEST_F(WidgetTest, ASliderClampsItsValueAndReportsOnlyChanges) {
  auto& slider = SceneObject::create("progressBar", &canvasObject).addComponent<Slider>();
  slider.minValue = 0.0f;
  slider.maxValue = 10.0f;
  std::vector<float> heard;
  slider.onValueChanged.push_back([&](float v) { heard.push_back(v); });
  // Of the four calls three are reported: 4 is new, the second 4 changes nothing, 25 is clamped to
  // 10 and -3 to 0. Listeners receive the clamped value, not the one asked for.
  slider.setValue(4.0f);
  slider.setValue(4.0f);
  slider.setValue(25.0f);
  slider.setValue(-3.0f);
  EXPECT_THAT(heard, ElementsAre(4.0f, 10.0f, 0.0f));
  EXPECT_EQ(slider.value, 0.0f);
}

TEST_F(WidgetTest, ATextInputReportsTypingAndSubmission) {
  auto& input = SceneObject::create("chatInput", &canvasObject).addComponent<InputField>();
  std::vector<std::string> changed, submitted;
  input.onValueChanged.push_back([&](const std::string& t) { changed.push_back(t); });
  input.onSubmit.push_back([&](const std::string& t) { submitted.push_back(t); });
  // The whole string arrives as one change, not one per character, and its multi-byte characters
  // must come through intact. Submitting reports the text and leaves it in the field.
  input.type("你好 world");
  input.submit();
  EXPECT_THAT(changed, ElementsAre("你好 world"));
  EXPECT_THAT(submitted, ElementsAre("你好 world"));
  EXPECT_EQ(input.text, "你好 world");
}

TEST_F(WidgetTest, DumpEntriesCarryEachKindsState) {
  auto& holder = SceneObject::create("playerSpeed", &canvasObject);
  auto& text = holder.addComponent<Text>();
  text.text = "12.5";
  text.color = rgba255(255, 0, 0, 128);
  nlohmann::ordered_json out;
  text.describe(out);
  EXPECT_EQ(out["text"], "12.5");
  // Stops the test unless there are four colour components, since the last one is read below.
  // Colours are written as fractions, so an alpha of 128 becomes 128 / 255, about 0.502.
  ASSERT_EQ(out["color"].size(), 4u);
  EXPECT_FLOAT_EQ(out["color"][0].get<float>(), 1.0f);
  EXPECT_NEAR(out["color"][3].get<float>(), 128.0f / 255.0f, 1e-6f);

  auto& slider = SceneObject::create("dragValue", &canvasObject).addComponent<Slider>();
  // The upper limit is set first because setValue clamps to it.
  slider.maxValue = 24;
  slider.setValue(7);
  nlohmann::ordered_json sliderOut;
  slider.describe(sliderOut);
  EXPECT_EQ(sliderOut["value"], 7.0f);

  auto& button = SceneObject::create("minus", &canvasObject).addComponent<Button>();
  button.interactable = false;
  nlohmann::ordered_json buttonOut;
  button.describe(buttonOut);
  EXPECT_EQ(buttonOut["interactable"], false);
  // Only the order of the two priorities matters here, not their values: a button ranks above a
  // text.
  EXPECT_GT(button.kindPriority(), text.kindPriority());
}

}  // namespace
}  // namespace rs::test
