// The video ride photographed mid-ride on a film of our own whose every frame is one known colour: the film's
// frame for the ride's moment fills the picture behind the world and the HUD, the user's rider stands on it where
// the camera sees it, and the slope graph shows its profile and the user's marker.
#include <gtest/gtest.h>

#include <cmath>

#include "HostViewer.h"
#include "activities/videoride/SlopeGraph.h"
#include "activities/videoride/VideoRideFixture.h"
#include "render/HudPicture.h"
#include "render/RenderFixture.h"
#include "render/WorldPicture.h"

namespace rs::render::test {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

class VideoRideSnapshotTest : public videoride::test::VideoRideFixture {
 protected:
  void SetUp() override {
    VideoRideFixture::SetUp();
    openAndBegin("3");
    reading("21.6,10.0,0.20,70,120,0,300,0,0,0");
    runFor(3.0);
    ASSERT_GT(player().time(), 0.5) << "the film plays at the rider's speed";
    ASSERT_TRUE(settleFilms(5.0)) << "the film's frame for the ride's moment never came";
  }

  Texture capture() { return captureWith(view, kWidth, kHeight); }

  /// The frame of the test film shown at the film's current time.
  int frameNow() const { return static_cast<int>(std::floor(player().time() * 10.0 + 1e-6)); }

  static int frameAt(const Texture& picture, int x, int y) {
    const glm::ivec4 p = pixelAt(picture, x, y);
    const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                                  static_cast<std::uint8_t>(p.b), static_cast<std::uint8_t>(p.a)};
    return rs::test::frameOfPixel(rgba);
  }

  OffscreenView view;
};

TEST_F(VideoRideSnapshotTest, TheFilmsFrameFillsThePictureBehindTheWorldAndTheHud) {
  const int frame = frameNow();
  const Texture shown = capture();
  // Where the world holds nothing (above the road, left of the riders): the film, at its current frame, with no
  // sky or ground of the viewer's own over it.
  const WorldPicture world = WorldPicture::read(static_cast<float>(kWidth) / kHeight);
  const HudPicture layers = HudPicture::read(kWidth, kHeight, world);
  for (const glm::ivec2 at : {glm::ivec2(kWidth / 10, kHeight * 2 / 5), glm::ivec2(kWidth * 9 / 10, kHeight / 2)}) {
    EXPECT_NEAR(frameAt(shown, at.x, at.y), frame, 1) << "at " << at.x << ", " << at.y;
    // A press there is on the world the film shows, not on a widget.
    EXPECT_FALSE(layers.pointerAt(glm::vec2(at.x, kHeight - at.y)).overHud) << "at " << at.x << ", " << at.y;
  }

  // The HUD's strip of live values lies over the film: without the HUD the film shows there as it is.
  SceneObject* values = SceneObject::find("liveValues");
  ASSERT_NE(values, nullptr);
  const Rect strip = values->getComponent<Widget>()->canvasRect({kWidth, kHeight});
  const float s = kHeight / 1080.0f;
  const glm::ivec2 inStrip{static_cast<int>((strip.x + 8.0f) * s), kHeight - static_cast<int>((strip.y + 8.0f) * s)};
  SceneObject& hud = videoride::test::VideoRideFixture::hud().object();
  hud.setActive(false);
  const Texture bare = capture();
  hud.setActive(true);
  EXPECT_NEAR(frameAt(bare, inStrip.x, inStrip.y), frame, 1);
  const glm::ivec4 over = pixelAt(shown, inStrip.x, inStrip.y);
  const glm::ivec4 under = pixelAt(bare, inStrip.x, inStrip.y);
  EXPECT_LT(over.r + over.g + over.b, under.r + under.g + under.b - 60) << "the strip darkens the film under it";
}

TEST_F(VideoRideSnapshotTest, TheUsersRiderStandsOnTheFilmWhereTheCameraSeesIt) {
  SceneObject& rider = *driver().playerCarTrans.get();
  const SceneObject* camera = SceneObject::findWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_LT(glm::distance(camera->position(), rider.position()), 12.0f) << "the camera rides behind the user";
  const Texture with = capture();
  rider.setActive(false);
  const Texture without = capture();
  rider.setActive(true);
  const glm::vec2 body = projected(*camera, rider.position() + glm::vec3(0.0f, 1.2f, 0.0f), kWidth, kHeight);
  const Change drawn = changeBetween(with, without);
  ASSERT_GT(drawn.count, 1500) << "a rider six metres ahead fills a good part of the picture";
  EXPECT_TRUE(drawn.box.contains(static_cast<int>(body.x), static_cast<int>(body.y)))
      << "rider drawn in " << drawn.box.x0 << ".." << drawn.box.x1 << " x " << drawn.box.y0 << ".." << drawn.box.y1
      << ", projected at " << body.x << ", " << body.y;
  EXPECT_EQ(frameAt(with, static_cast<int>(body.x), static_cast<int>(body.y)), -1) << "the rider hides the film";
}

TEST_F(VideoRideSnapshotTest, TheSlopeGraphShowsItsProfileAndTheUsersMarker) {
  SceneObject* strip = SceneObject::find("graphPanel");
  ASSERT_NE(strip, nullptr);
  auto* graph = strip->getComponent<SlopeGraph>();
  ASSERT_NE(graph, nullptr);
  // Counts the profile's yellow and orange pixels in the bottom strip of the picture.
  const auto profilePixels = [](const Texture& picture) {
    int n = 0;
    for (int y = kHeight - 60; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const glm::ivec4 p = pixelAt(picture, x, y);
        if (p.r > 200 && p.g > 130 && p.b < 60) ++n;
      }
    return n;
  };
  const Texture shown = capture();
  graph->slopeGraphImage->enabled = false;
  const Texture without = capture();
  graph->slopeGraphImage->enabled = true;
  EXPECT_GT(profilePixels(shown), kWidth) << "the profile runs the whole width";
  EXPECT_LT(profilePixels(without), kWidth / 20);

  // The user's marker: turquoise, at its place on the strip, with the computer riders' markers moved far ahead.
  for (ArPlayerMove* rider : computerRiders()) rider->moveLen += 1000.0f;
  module->frame();
  const Texture marked = capture();
  const Image* marker = nullptr;
  for (const auto& [rider, image] : graph->playerMarkers)
    if (rider && rider->isPlayer) marker = image.get();
  ASSERT_NE(marker, nullptr);
  const Rect r = marker->canvasRect({kWidth, kHeight});
  const float s = kHeight / 1080.0f;
  const glm::ivec4 p = pixelAt(marked, static_cast<int>((r.x + r.width * 0.5f) * s),
                               kHeight - 1 - static_cast<int>((r.y + r.height * 0.5f) * s));
  EXPECT_NEAR(p.r, 62, 20);
  EXPECT_NEAR(p.g, 212, 20);
  EXPECT_NEAR(p.b, 217, 20);
}

}  // namespace
}  // namespace rs::render::test
