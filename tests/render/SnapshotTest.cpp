// Pictures of small scenes checked as a person would: texts inked in their own rectangles, nothing drawn where no
// widget is, hidden widgets invisible, figures where the camera sees them, Chinese glyphs that are not boxes, and
// the whole picture against a stored reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/Physics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/PathFollower.h"
#include "render/RenderFixture.h"
#include "render/TextFace.h"


namespace rs::render::test {
namespace {

// The tests build small scenes, capture them off-screen and judge the pixels. Most capture twice
// with one thing changed, so that whatever differs belongs to that thing, and then check its
// place, amount or shape. Glyph tests turn the differences into masks and compare those with the
// mask of the missing-glyph box. The last test measures a larger scene against a stored picture
// and also proves that the tolerance rejects incomplete frames.
const char* kChinese = "是否退出当前训练";

class SnapshotTest : public RenderFixture {};

TEST_F(SnapshotTest, ATextInksItsOwnRectangleAndNothingIsDrawnOutsideTheWidgets) {
  SceneObject& hud = canvas();
  Text& title = widget<Text>("toastTitle", hud, {200, 600}, {1000, 160});
  title.text = kChinese;
  title.fontSize = 64;
  // Lies right of and below the title, so the two boxes do not overlap and the panel cannot hide
  // title ink.
  Panel& panel = widget<Panel>("panel", hud, {1300, 100}, {400, 300});
  panel.color = rgba255(40, 120, 200);
  Text& label = widget<Text>("label", panel.object(), {0, 0}, {400, 300});
  label.text = "Km/h";

  const Texture shown = capture();
  // The panel and its label stay in both captures and cancel out, which leaves the title's ink
  // alone.
  title.text.clear();
  const Texture blank = capture();

  const PixelBox titleBox = pixelsOf(title);
  const Change ink = changeBetween(shown, blank);
  EXPECT_GT(ink.count, 400) << "the title left too little ink";
  // `pixelsOf` rounds outwards, so an edge pixel that the rectangle covers only in part still
  // counts as inside.
  EXPECT_GE(ink.box.x0, titleBox.x0);
  EXPECT_GE(ink.box.y0, titleBox.y0);
  EXPECT_LE(ink.box.x1, titleBox.x1);
  EXPECT_LE(ink.box.y1, titleBox.y1);

  // Everywhere outside the widgets the picture is the empty scene's colour.
  const PixelBox panelBox = pixelsOf(panel);
  int outside = 0;
  int stray = 0;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      if (titleBox.contains(x, y) || panelBox.contains(x, y)) continue;
      ++outside;
      if (pixelAt(shown, x, y) != noWorldColour()) ++stray;
    }
  // Guards the stray count: with few pixels examined, zero strays would prove little.
  EXPECT_GT(outside, kWidth * kHeight / 2);
  EXPECT_EQ(stray, 0);
  // The panel shows its own colour where its label leaves it bare.
  EXPECT_EQ(pixelAt(shown, panelBox.x0 + 3, panelBox.y0 + 3), glm::ivec4(40, 120, 200, 255));
}

TEST_F(SnapshotTest, AHiddenWidgetDrawsNothing) {
  SceneObject& hud = canvas();
  const Texture empty = capture();
  Panel& panel = widget<Panel>("dialog", hud, {500, 300}, {800, 500});
  panel.color = rgba255(230, 40, 40);
  Text& text = widget<Text>("message", panel.object(), {0, 0}, {800, 500});
  text.text = "不足500M，不保存当前记录";
  const Texture shown = capture();
  // Without this check the hiding cases below would also pass if the dialog were never drawn at
  // all.
  ASSERT_GT(changeBetween(shown, empty).count, 1000) << "the shown dialog must be visible";

  struct Case {
    const char* how;
    std::function<void()> hide;
    std::function<void()> show;
  };
  // The cases run in turn on one scene, so each `show` must undo exactly what its `hide` did.
  // Deactivating the object is done on the panel alone and must take the child text along, while
  // the other two cases change both widgets.
  const Case cases[] = {
      {"inactive object", [&] { panel.object().setActive(false); }, [&] { panel.object().setActive(true); }},
      {"disabled widgets", [&] { panel.enabled = text.enabled = false; }, [&] { panel.enabled = text.enabled = true; }},
      {"no alpha", [&] { panel.color.a = text.color.a = 0.0f; }, [&] { panel.color.a = text.color.a = 1.0f; }},
  };
  for (const Case& c : cases) {
    c.hide();
    // Threshold 0 counts even a difference of one shade, so a faint remainder of the dialog fails
    // too.
    EXPECT_EQ(changeBetween(capture(), empty, 0).count, 0) << c.how;
    c.show();
  }
}

// The heading turns about the vertical axis: 0 faces along +z and 90 along +x.
SceneObject& rider(const std::string& name, glm::vec3 position, float headingDegrees) {
  SceneObject& r = SceneObject::create(name);
  r.localPosition = position;
  r.localRotation = glm::angleAxis(glm::radians(headingDegrees), glm::vec3(0, 1, 0));
  r.addComponent<Animator>().controller = "BikeRider";
  return r;
}

TEST_F(SnapshotTest, AFigureIsDrawnWhereTheCameraProjectsIt) {
  // The camera looks along its +z with a vertical field of view of 60 degrees.
  SceneObject& camera = SceneObject::create("Main Camera");
  camera.tag = "MainCamera";
  camera.localPosition = {0.0f, 1.6f, 0.0f};
  // A positive turn about x tips the view direction downwards, here by 8 degrees.
  camera.localRotation = glm::angleAxis(glm::radians(8.0f), glm::vec3(1, 0, 0));

  // Places on both sides of the camera's axis and at three distances, so an error in direction or
  // in scale shows in at least one of them.
  const glm::vec3 places[] = {{-3.0f, 0.0f, 10.0f}, {2.5f, 0.0f, 14.0f}, {0.5f, 0.0f, 7.0f}};
  for (const glm::vec3& place : places) {
    SceneObject& bike = rider("Player 2(Clone)", place, 30.0f);
    const Texture with = capture();
    bike.setActive(false);
    const Texture without = capture();
    // The figure goes, and a frame is run, before the next one is made, so each pair of pictures
    // is about a single figure. `bike` must not be used after this.
    bike.destroy();
    engine().frame();

    const glm::vec2 expected = projected(camera, place + glm::vec3(0.0f, 0.9f, 0.0f), kWidth, kHeight);
    const Change drawn = changeBetween(with, without);
    ASSERT_GT(drawn.count, 200) << "no figure at " << place.x << ", " << place.z;
    EXPECT_TRUE(drawn.box.contains(static_cast<int>(expected.x), static_cast<int>(expected.y)));
    // A bike with its rider is about 1.8 units tall: its middle is where the projection puts 0.9 units up.
    EXPECT_NEAR(drawn.centroid.x, expected.x, kHeight * 0.05f);
    // The tolerances are 18 pixels across and about 29 down at a height of 360. The vertical one
    // is wider because the centroid follows the figure's pixels, which need not balance at exactly
    // half its height.
    EXPECT_NEAR(drawn.centroid.y, expected.y, kHeight * 0.08f);
  }
}

/// The ink of one glyph drawn big: a mask of the pixels that differ from the empty scene.
std::vector<bool> inkOf(const Texture& picture, const Texture& empty) {
  // One flag per pixel, row by row. Both pictures must have the same size, and masks can be
  // compared only when they come from pictures of one size.
  std::vector<bool> mask(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      mask[static_cast<std::size_t>(y) * picture.width + x] = difference(picture, empty, x, y) > 64;
  return mask;
}

// One minus the shared ink over the combined ink: 0 for equal masks, 1 for masks with no pixel in
// common. With 300 pixels in both and 400 in either, the result is 0.25. Two empty masks count as
// alike, which also avoids a division by zero. `b` must be at least as long as `a`.
double unlike(const std::vector<bool>& a, const std::vector<bool>& b) {
  int both = 0;
  int either = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either == 0 ? 0.0 : 1.0 - static_cast<double>(both) / either;
}

TEST_F(SnapshotTest, ChineseGlyphsAreDrawnAsThemselvesNotAsMissingGlyphBoxes) {
  std::string error;
  auto face = TextFace::open(RenderSettings::defaults().fontPath, "Noto Sans CJK SC", &error);
  ASSERT_TRUE(face) << error;
  // A code point no CJK font carries (plane 16, private use): the face draws its missing-glyph box for it.
  const char* missing = "\xF4\x8F\xBF\xBD";
  // Glyph index 0 is a font's missing glyph, so this confirms that the sample really has no
  // drawing of its own.
  ASSERT_EQ(face->glyphFor(0x10FFFD), 0u);

  SceneObject& hud = canvas();
  // A 400-unit square in the middle of the 1920 by 1080 canvas. All glyphs are drawn in this same
  // box, so their masks can be compared pixel by pixel.
  Text& text = widget<Text>("glyph", hud, {760, 340}, {400, 400});
  text.fontSize = 300;
  const Texture empty = capture();
  text.text = missing;
  const std::vector<bool> box = inkOf(capture(), empty);
  ASSERT_GT(std::count(box.begin(), box.end(), true), 300) << "the missing-glyph box itself must show";

  // The characters of `kChinese` in order. They are asked of the face first, so a font that lacks
  // one is told apart from a drawing error.
  const char32_t codePoints[] = {0x662F, 0x5426, 0x9000, 0x51FA, 0x5F53, 0x524D, 0x8BAD, 0x7EC3};
  for (char32_t c : codePoints) EXPECT_NE(face->glyphFor(c), 0u) << "the face lacks U+" << std::hex << static_cast<unsigned>(c);

  std::vector<std::vector<bool>> glyphs;
  const std::string all = kChinese;
  // Each of these characters takes three bytes in UTF-8, so a step of 3 cuts out one at a time. A
  // text with ASCII or four-byte characters would be cut in the wrong places here.
  for (std::size_t i = 0; i < all.size(); i += 3) {
    text.text = all.substr(i, 3);
    glyphs.push_back(inkOf(capture(), empty));
    EXPECT_GT(std::count(glyphs.back().begin(), glyphs.back().end(), true), 300) << text.text;
    EXPECT_GT(unlike(glyphs.back(), box), 0.5) << text.text << " looks like the missing-glyph box";
  }
  // Compares neighbours only. It catches a renderer that draws some same shape for every
  // character, even one that differs from the box.
  for (std::size_t i = 1; i < glyphs.size(); ++i)
    EXPECT_GT(unlike(glyphs[i], glyphs[i - 1]), 0.3) << "glyphs " << i - 1 << " and " << i << " look alike";
}

TEST_F(SnapshotTest, SymbolsTheMainFontLacksAreDrawnByTheFallbackFonts) {
  std::string error;
  const RenderSettings settings = RenderSettings::defaults();
  auto face = TextFace::open(settings.fontPath, settings.fontFamily, &error);
  ASSERT_TRUE(face) << error;
  for (const std::string& path : settings.fallbackPaths) face->addFallback(path);
  ASSERT_GT(face->fallbackCount(), 0u) << "no symbol font: scripts/setup.sh installs fonts-noto-core and fonts-symbola";
  // The main font has no ↻; every symbol the scenes' pictures show has a face that draws it.
  EXPECT_EQ(face->glyphFor(0x21BB), 0u);
  const char32_t symbols[] = {0x21BB, 0x2190, 0xD7, 0x266A, 0x25CE, 0x25CF, 0x2665, 0x2212, 0x25C0, 0x25B6, 0x25B2,
                              0x2605, 0x25C6, 0x62F3};
  // `faceFor` also considers the fallback fonts, unlike `glyphFor`, and a nonzero second value
  // means that some face has the symbol.
  for (char32_t c : symbols)
    EXPECT_NE(face->faceFor(c).second, 0u) << "nothing draws U+" << std::hex << static_cast<unsigned>(c);

  // Drawn, the "play again" symbol is no missing-glyph box.
  SceneObject& hud = canvas();
  Text& text = widget<Text>("glyph", hud, {760, 340}, {400, 400});
  text.fontSize = 300;
  const Texture empty = capture();
  // The box is captured through the viewer, as the symbol is, so this part tests the viewer's own
  // fonts and not the `face` opened above.
  text.text = "\xF4\x8F\xBF\xBD";
  const std::vector<bool> box = inkOf(capture(), empty);
  text.text = "↻";
  const std::vector<bool> again = inkOf(capture(), empty);
  EXPECT_GT(std::count(again.begin(), again.end(), true), 300);
  EXPECT_GT(unlike(again, box), 0.5) << "↻ is drawn as the missing-glyph box";
}

// A file that cannot be opened leaves the bytes empty, and the failure then shows in the returned
// optional, not as an exception from the stream.
std::optional<Texture> readPng(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return Texture::decode(bytes.str(), nullptr);
}

/// How far a picture is from the reference: the share of pixels off by more than a faint shade, and the mean
/// difference per channel.
struct Distance {
  // The defaults are the worst possible result, so a `Distance` that was never measured cannot
  // pass `closeEnough`.
  double offShare = 1.0;
  double meanDifference = 255.0;
};

// Pictures of different sizes get the worst distance without any pixel being read. For each pixel
// the largest channel difference counts, alpha included, both for the limit of 40 and for the
// mean.
Distance distance(const Texture& a, const Texture& b) {
  if (a.width != b.width || a.height != b.height) return {};
  long off = 0;
  double sum = 0.0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const int d = difference(a, b, x, y);
      off += d > 40;
      sum += d;
    }
  const double pixels = static_cast<double>(a.width) * a.height;
  return {static_cast<double>(off) / pixels, sum / pixels};
}

// Both limits must hold: the share catches a small area that is far off, the mean a slight shift
// over the whole frame. At 480 by 270, 1296 pixels may be off and 1297 may not.
bool closeEnough(const Distance& d) { return d.offShare <= 0.01 && d.meanDifference <= 3.0; }

/// A small ride: a road, two riders and a gate under the camera, a HUD with a strip, texts, a picture and buttons.
struct ReferenceScene {
  // Borrowed pointers to objects in the scene, usable only as long as those objects live there.
  SceneObject* hud;
  SceneObject* firstRider;
};

// Uses neither the clock nor random values. A change to any number here can alter the picture, and
// the stored reference must then be written again.
ReferenceScene buildReferenceScene() {
  SceneObject& camera = SceneObject::create("Main Camera");
  camera.tag = "MainCamera";
  camera.localPosition = {0.0f, 3.0f, -6.0f};
  camera.localRotation = glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0));
  std::vector<glm::vec3> lane;
  // Forty points from z = -10 to z = 146, swaying at most 6 units to either side.
  for (int i = 0; i < 40; ++i) lane.push_back({std::sin(i * 0.08f) * 6.0f, 0.0f, i * 4.0f - 10.0f});
  auto route = Route::make(lane, false);
  SceneObject& first = rider("Player 1(Clone)", {-1.0f, 0.0f, 6.0f}, 0.0f);
  first.addComponent<PathFollower>().setRoute(route, 3);
  rider("Player 4(Clone)", {1.5f, 0.0f, 10.0f}, 180.0f);
  SceneObject& gate = SceneObject::create("beginPoint");
  gate.localPosition = {0.0f, 2.0f, 16.0f};
  gate.addComponent<Collider>().box({8.0f, 4.0f, 1.0f}).trigger();

  SceneObject& hud = SceneObject::create("Canvas");
  hud.addComponent<Canvas>();
  auto& strip = SceneObject::create("liveValues", &hud).addComponent<Panel>();
  // Anchored to both top corners: as wide as the canvas, 150 units high, hanging down from the top
  // edge.
  strip.place({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150});
  strip.color = rgba255(0, 0, 0, 140);
  auto& speed = SceneObject::create("playerSpeed", &strip.object()).addComponent<Text>();
  speed.place({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {300, 0}, {300, 100});
  speed.text = "18.5 Km/h";
  speed.fontSize = 56;
  auto& name = SceneObject::create("nickName", &hud).addComponent<Text>();
  name.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {900, 100});
  name.text = "骑行者小王 · 冲鸭";
  name.color = rgba255(255, 220, 80);
  name.fontSize = 64;
  SceneObject& exitButton = SceneObject::create("showExitGame", &hud);
  auto& exit = exitButton.addComponent<Image>();
  // Measured from the top right corner. On a 1920 by 1080 canvas the button spans 1780 to 1880 by
  // 955 to 1055.
  exit.place({1, 1}, {1, 1}, {1, 1}, {-40, -25}, {100, 100});
  exit.sprite = "exit";
  exitButton.addComponent<Button>().place({1, 1}, {1, 1}, {1, 1}, {-40, -25}, {100, 100});
  auto picture = std::make_shared<Texture>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * 64 + x) * 4;
      // Red grows with x and green with y, so a flipped or turned picture would look different.
      // The largest value is 63 * 4 = 252, which still fits in a byte.
      picture->rgba[i] = static_cast<std::uint8_t>(x * 4);
      picture->rgba[i + 1] = static_cast<std::uint8_t>(y * 4);
      picture->rgba[i + 2] = 160;
      picture->rgba[i + 3] = 255;
    }
  auto& avatar = SceneObject::create("avatar", &hud).addComponent<RawImage>();
  avatar.place({0, 0}, {0, 0}, {0, 0}, {60, 60}, {200, 200});
  avatar.texture = picture;
  return {&hud, &first};
}

TEST_F(SnapshotTest, TheFrameMatchesTheStoredReferenceAndABlankOneDoesNot) {
  const ReferenceScene scene = buildReferenceScene();
  const std::filesystem::path stored = RIDESCENE_SOURCE_ROOT "/tests/render/reference/small-ride.png";
  // Must be the size of the stored picture, or `distance` reports the worst result.
  const Texture now = capture(480, 270);
  // With the variable set, the new frame replaces the reference before it is read back, so the
  // first comparison is of the frame with itself. The checks further down still test the
  // tolerance.
  if (std::getenv("RIDESCENE_WRITE_REFERENCE")) {
    ASSERT_TRUE(now.writePng(stored.string()));
  }
  const std::optional<Texture> reference = readPng(stored);
  ASSERT_TRUE(reference) << "no reference picture at " << stored;

  const Distance d = distance(now, *reference);
  EXPECT_TRUE(closeEnough(d)) << d.offShare * 100 << "% of pixels off, mean difference " << d.meanDifference;

  // The tolerance must tell a picture from none: blank, sky-only and HUD-less frames all fail it.
  Texture blank(480, 270);
  // Alpha counts in `difference`, so a transparent blank would fail for that alone. Made opaque,
  // it has to fail by its colours.
  for (std::size_t i = 0; i < blank.rgba.size(); i += 4) blank.rgba[i + 3] = 255;
  EXPECT_FALSE(closeEnough(distance(blank, *reference)));
  scene.hud->setActive(false);
  EXPECT_FALSE(closeEnough(distance(capture(480, 270), *reference))) << "a frame without its HUD passed";
  // The HUD comes back before the rider is hidden, so each frame lacks one thing only and each
  // must exceed the tolerance by itself.
  scene.hud->setActive(true);
  scene.firstRider->setActive(false);
  EXPECT_FALSE(closeEnough(distance(capture(480, 270), *reference))) << "a frame without its first rider passed";
}

}  // namespace
}  // namespace rs::render::test
