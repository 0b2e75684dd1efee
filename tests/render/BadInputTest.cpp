// What the viewer does with input it cannot draw as given: a missing font, empty, huge or broken pictures,
// widgets far outside the canvas or with no place at all, a text of 100,000 characters, sizes out of range. Each
// gives a clear problem or a clipped picture, and the engine runs on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/RenderFixture.h"

namespace rs::render::test {
namespace {

class BadInputTest : public RenderFixture {
 protected:
  /// The engine still runs its frames after the picture.
  void runsOn() {
    const long before = engine().frameCount();
    runFrames(3);
    EXPECT_EQ(engine().frameCount(), before + 3);
  }
  static bool said(const std::vector<std::string>& problems, const std::string& part) {
    for (const auto& p : problems)
      if (p.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(BadInputTest, AMissingFontIsSaidOnceAndEverythingButTheTextsIsDrawn) {
  RenderSettings settings = RenderSettings::defaults();
  settings.fontPath = "/nonexistent/fonts/NoSuchFont.ttc";
  OffscreenView noFont(settings);
  SceneObject& hud = canvas();
  Panel& panel = widget<Panel>("panel", hud, {100, 100}, {600, 300});
  panel.color = rgba255(10, 200, 90);
  std::string error;
  const auto without = noFont.capture(kWidth, kHeight, &error);
  ASSERT_TRUE(without) << error;
  widget<Text>("title", panel.object(), {0, 0}, {600, 300}).text = "是否退出当前训练";
  const auto with = noFont.capture(kWidth, kHeight, &error);
  ASSERT_TRUE(with) << error;
  EXPECT_EQ(changeBetween(*with, *without, 0).count, 0) << "no font, no text";
  const PixelBox box = pixelsOf(panel);
  EXPECT_EQ(pixelAt(*with, (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2), glm::ivec4(10, 200, 90, 255));
  const auto problems = noFont.takeProblems();
  EXPECT_TRUE(said(problems, "font not found")) << (problems.empty() ? "" : problems.front());
  EXPECT_TRUE(said(problems, "NoSuchFont.ttc"));
  noFont.capture(kWidth, kHeight, &error);
  EXPECT_TRUE(noFont.takeProblems().empty()) << "a problem is said once";
  runsOn();
}

std::shared_ptr<Texture> filled(int width, int height, glm::ivec4 colour) {
  auto t = std::make_shared<Texture>(width, height);
  for (std::size_t i = 0; i < t->rgba.size(); i += 4)
    for (int c = 0; c < 4; ++c) t->rgba[i + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(colour[c]);
  return t;
}

TEST_F(BadInputTest, PicturesEmptyHugeOrBrokenAreDrawnOrLeftOutWithoutHarm) {
  SceneObject& hud = canvas();
  RawImage& avatar = widget<RawImage>("picture", hud, {400, 200}, {600, 600});
  const PixelBox box = pixelsOf(avatar);
  const int cx = (box.x0 + box.x1) / 2;
  const int cy = (box.y0 + box.y1) / 2;

  // 2048 × 1024 pixels: 8 MiB of picture, shown in full.
  avatar.texture = filled(2048, 1024, {200, 30, 40, 255});
  EXPECT_EQ(pixelAt(capture(), cx, cy), glm::ivec4(200, 30, 40, 255));
  // 0 × 0: a raw image without a picture, its own colour.
  avatar.texture = std::make_shared<Texture>();
  avatar.color = rgba255(90, 90, 250);
  EXPECT_EQ(pixelAt(capture(), cx, cy), glm::ivec4(90, 90, 250, 255));
  EXPECT_TRUE(view.takeProblems().empty());

  // Fewer bytes than its size says: left out and said, never read past its end.
  auto broken = std::make_shared<Texture>();
  broken->width = 512;
  broken->height = 512;
  broken->rgba.assign(10, 255);
  avatar.texture = broken;
  EXPECT_EQ(pixelAt(capture(), cx, cy), noWorldColour());
  EXPECT_TRUE(said(view.takeProblems(), "512 x 512 pixels holds 10 bytes"));

  // Wider than any GL texture may be.
  avatar.texture = filled(20000, 1, {1, 2, 3, 255});
  EXPECT_EQ(pixelAt(capture(), cx, cy), noWorldColour());
  EXPECT_TRUE(said(view.takeProblems(), "exceeds the GL limit"));
  runsOn();
}

TEST_F(BadInputTest, AnAvatarWhosePictureNeverCameShowsThePlaceholder) {
  SceneObject& hud = canvas();
  RawImage& avatar = widget<RawImage>("endPanelPlayerAvatar", hud, {400, 200}, {600, 600});
  const PixelBox box = pixelsOf(avatar);
  const Texture none = capture();
  // Not a white square: a grey picture with a light figure on it.
  int grey = 0, light = 0;
  for (int y = box.y0 + 2; y < box.y1 - 2; ++y)
    for (int x = box.x0 + 2; x < box.x1 - 2; ++x) {
      const glm::ivec4 p = pixelAt(none, x, y);
      grey += p.r > 90 && p.r < 130 && p.b > 115 && p.b < 160;
      light += p.r > 190 && p.r < 235;
    }
  const int area = (box.x1 - box.x0 - 4) * (box.y1 - box.y0 - 4);
  EXPECT_GT(grey, area / 2);
  EXPECT_GT(light, area / 50) << "no figure on the placeholder";
  // Once its picture comes, the picture shows.
  avatar.texture = filled(64, 64, {200, 30, 40, 255});
  EXPECT_EQ(pixelAt(capture(), (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2), glm::ivec4(200, 30, 40, 255));
}

TEST_F(BadInputTest, WidgetsFarOutsideTheCanvasAreClippedAndWidgetsWithoutAPlaceAreLeftOut) {
  SceneObject& hud = canvas();
  const Texture empty = capture();
  const float huge = 1e9f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    glm::vec2 position, size;
    bool fills;
  };
  const Case cases[] = {
      {"far to the right", {huge, 0}, {300, 300}, false},
      {"far below", {0, -huge}, {300, 300}, false},
      {"larger than everything", {-huge, -huge}, {3 * huge, 3 * huge}, true},
      {"at no number", {nan, 0}, {300, 300}, false},
      {"of no size", {100, 100}, {nan, inf}, false},
      {"of negative size", {100, 100}, {-300, -300}, false},
  };
  for (const Case& c : cases) {
    Panel& panel = widget<Panel>("panel", hud, c.position, c.size);
    panel.color = rgba255(250, 200, 0);
    Text& text = widget<Text>("text", panel.object(), {0, 0}, c.size);
    text.text = "里程 Km";
    text.fontSize = 5000;
    const Texture picture = capture();
    if (c.fills) {
      EXPECT_EQ(pixelAt(picture, 5, 5), glm::ivec4(250, 200, 0, 255)) << c.what;
    } else {
      EXPECT_EQ(changeBetween(picture, empty, 0).count, 0) << c.what;
    }
    panel.object().destroy();
    engine().frame();
  }
  runsOn();
}

TEST_F(BadInputTest, AHundredThousandCharacterTextIsClippedToItsRectangle) {
  SceneObject& hud = canvas();
  Text& text = widget<Text>("TipsContent", hud, {300, 300}, {1000, 400});
  const Texture empty = capture();
  std::string longText;
  while (longText.size() < 100000) longText += "骑行 ride 训练 ";
  text.text = longText;
  text.fontSize = 40;
  const Texture picture = capture();
  const Change ink = changeBetween(picture, empty);
  const PixelBox box = pixelsOf(text);
  EXPECT_GT(ink.count, 2000);
  EXPECT_GE(ink.box.x0, box.x0);
  EXPECT_GE(ink.box.y0, box.y0);
  EXPECT_LE(ink.box.x1, box.x1);
  EXPECT_LE(ink.box.y1, box.y1);
  // One line of the same, 100,000 characters with no place to break.
  text.text = std::string(100000, 'W');
  const Change line = changeBetween(capture(), empty);
  EXPECT_GT(line.count, 500);
  EXPECT_LE(line.box.x1, box.x1);
  runsOn();
}

TEST_F(BadInputTest, PictureSizesOutOfRangeAreRefusedAndTheNextPictureIsMade) {
  const glm::ivec2 sizes[] = {{0, 0}, {-5, 10}, {10, 0}, {OffscreenView::kMaxSide + 1, 10}};
  for (const glm::ivec2& s : sizes) {
    std::string error;
    EXPECT_FALSE(view.capture(s.x, s.y, &error));
    EXPECT_NE(error.find("outside 1..."), std::string::npos) << error;
  }
  const Texture one = capture(1, 1);
  EXPECT_EQ(one.width, 1);
  EXPECT_EQ(pixelAt(one, 0, 0), noWorldColour());
  runsOn();
}

}  // namespace
}  // namespace rs::render::test
