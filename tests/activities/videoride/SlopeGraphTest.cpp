// The slope graph's pixels against its rules, its markers, its keys and its end.
#include "activities/videoride/SlopeGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "activities/videoride/ArInit.h"
#include "activities/videoride/ArPlayerMove.h"
#include "activities/videoride/VideoRiderModels.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace videoride::test {
namespace {

// One RGBA texel widened from bytes to int. The defaulted equality compares alpha too, which is
// all that tells kOrange from kFadedOrange.
struct Pixel {
  int r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

const Pixel kClear{0, 0, 0, 0};
const Pixel kYellow{255, 235, 4, 255};
const Pixel kOrange{255, 165, 0, 255};
const Pixel kFadedOrange{255, 165, 0, 200};

// Builds a small scene by hand: an ArInit driver, and a canvas holding the strip with its picture
// and the graph. Tests feed a route through ride(), which runs a frame, then read the texture back
// through at() and inkRows().
class SlopeGraphTest : public rs::test::EngineFixture {
 protected:
  // The graph's panel and image are wired here, before any frame runs; the start messages that the
  // tests count come with the first frame.
  void SetUp() override {
    driver = &rs::SceneObject::create("ArInit").addComponent<ArInit>();
    rs::SceneObject& canvas = rs::SceneObject::create("ArCanvas");
    canvas.addComponent<rs::Canvas>();
    rs::SceneObject& strip = rs::SceneObject::create("graphPanel", &canvas);
    auto& panel = strip.addComponent<rs::Panel>();
    auto& image = rs::SceneObject::create("slopeGraphImage", &strip).addComponent<rs::RawImage>();
    graph = &strip.addComponent<SlopeGraph>();
    graph->graphPanel = &panel;
    graph->slopeGraphImage = &image;
  }
  /// Hands the driver `points` as its route and runs the frame that draws them.
  void ride(std::vector<glm::vec3> points) {
    driver->origPointList = std::move(points);
    ++driver->pathVersion;
    driver->CalPahtLen();
    runFrames(1);
  }
  /// The pixel at x and y, y counted up from the texture's bottom row as the graph draws.
  Pixel at(int x, int y) const {
    const rs::Texture& t = *graph->slopeTexture;
    // Rows are stored top down, so y is flipped: in a 256 by 100 texture, y = 0 is row 99, at byte
    // 99 * 256 * 4 = 101,376. Nothing checks the range, so x and y must lie inside the texture.
    const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(t.height - 1 - y) * t.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  /// The rows of column x that are not clear, bottom up.
  std::vector<int> inkRows(int x) const {
    // Any pixel that differs from kClear in some channel counts, so translucent orange is ink as
    // well.
    std::vector<int> rows;
    for (int y = 0; y < graph->textureHeight; ++y)
      if (!(at(x, y) == kClear)) rows.push_back(y);
    return rows;
  }

  // Borrowed pointers to components of scene objects; they dangle once those objects are
  // destroyed.
  ArInit* driver = nullptr;
  SlopeGraph* graph = nullptr;
};

TEST_F(SlopeGraphTest, AFlatRouteDrawsAYellowLineAlongTheBottomEdge) {
  ride({{0, 10, 0}, {0, 10, 500}, {0, 10, 1020}});
  EXPECT_EQ(countOf(rs::LogKind::Log, "SlopeGraph Start called."), 1);
  EXPECT_EQ(countOf(rs::LogKind::Log, "graphPanel Rect: (x:0.00, y:25.00, width:1920.00, height:50.00)"), 1);
  ASSERT_TRUE(graph->slopeTexture);
  EXPECT_EQ(graph->slopeGraphImage->texture, graph->slopeTexture);
  // The route is 1,020 m long and its last 20 m are left off the scale.
  EXPECT_FLOAT_EQ(graph->maxDistance, 1000.0f);
  // All points are 10 m high, yet the top of the scale is 10.1, so the height range is 0.1 and not
  // a zero divisor.
  EXPECT_FLOAT_EQ(graph->maxElevation, 10.1f);
  // Height 0 and the three rows above it (those below lie outside): rows 0 to 3, yellow, across the whole width.
  for (int x : {0, 100, 255}) {
    EXPECT_EQ(inkRows(x), (std::vector<int>{0, 1, 2, 3})) << x;
    EXPECT_EQ(at(x, 0), kYellow) << x;
  }
}

TEST_F(SlopeGraphTest, StretchesAreColouredByTheirGradient) {
  // Climbing 10 % (orange), falling 10 % (translucent orange), rising 2 % (yellow).
  ride({{0, 0, 0}, {0, 40, 400}, {0, 0, 800}, {0, 8.4f, 1220}});
  ASSERT_EQ(graph->distances.size(), 4u);
  EXPECT_FLOAT_EQ(graph->maxDistance, graph->distances.back() - 20.0f);
  // The middle of each stretch, in texture pixels: the line passes there with its run of three rows either side.
  const auto middle = [&](std::size_t i) {
    const float x = (graph->distances[i] + graph->distances[i + 1]) / 2 / graph->maxDistance * 256;
    // Dividing by 40 alone works because the lowest point is 0 and the highest 40. For the last
    // stretch the mean height is 4.2 m, which gives 10.5 and so row 10.
    const float y = (graph->elevations[i] + graph->elevations[i + 1]) / 2 / 40.0f * 100;
    return std::pair<int, int>(static_cast<int>(x), static_cast<int>(y));
  };
  const Pixel colours[] = {kOrange, kFadedOrange, kYellow};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto [x, y] = middle(i);
    EXPECT_EQ(at(x, y), colours[i]) << i;
    // Three rows, the centre and three more make 7; a steep line covers more rows in one column,
    // hence "at least".
    EXPECT_GE(inkRows(x).size(), 7u) << i;
    EXPECT_EQ(at(x, std::min(y + 12, 99)), kClear) << i;
  }
}

TEST_F(SlopeGraphTest, PointsRepeatedInOnePlaceDrawTheSamePictureAsWithout) {
  // A repeated point is a stretch of no length: its slope would divide by 0. It takes the colour before it.
  runFrames(1);
  rs::Texture with(256, 100);
  rs::Texture without(256, 100);
  // The repeats stand at the very start, where no colour comes before them, and at two inner
  // points.
  SlopeGraph::drawProfile({{0, 0, 0}, {0, 0, 0}, {0, 20, 100}, {0, 20, 100}, {0, 5, 300}, {0, 5, 300}, {0, 9, 700}},
                          6, with);
  SlopeGraph::drawProfile({{0, 0, 0}, {0, 20, 100}, {0, 5, 300}, {0, 9, 700}}, 6, without);
  EXPECT_EQ(with.rgba, without.rgba);
  // Two blank textures would also be equal, so this makes sure that something was drawn.
  EXPECT_NE(std::count(with.rgba.begin(), with.rgba.end(), 255), 0);
  // A repeated point adds 0 but keeps its own entry, so distances stay index for index with the
  // points.
  EXPECT_EQ(SlopeGraph::CalculateDistances({{0, 0, 0}, {0, 0, 0}, {0, 20, 100}}),
            (std::vector<float>{0.0f, 0.0f, std::sqrt(100.0f * 100.0f + 400.0f)}));
}

TEST_F(SlopeGraphTest, MarkersSitAtTheRidersPlaceInTheirColours) {
  rs::SceneObject& carrier = addRiderCarrier();
  ArPlayerMove& user = *carrier.getComponent<ArPlayerMove>();
  // The climb is sqrt(1000² + 100²) = 1,005 m long. The flat 20 m after it are the part cut from
  // the scale, so the right edge falls exactly on the top of the climb.
  ride({{0, 0, 0}, {0, 100, 1000}, {0, 100, 1020}});
  EXPECT_EQ(graph->playerMarkers.size(), 0u) << "the user's carrier waits hidden until the ride starts";
  user.isPlayer = true;
  carrier.setActive(true);
  ArPlayerMove& ahead = *computerRider().instantiate().getComponent<ArPlayerMove>();
  user.moveLen = 500.0f;
  ahead.moveLen = 5000.0f;
  runFrames(1);
  ASSERT_EQ(graph->playerMarkers.size(), 2u);
  const rs::Image& userMarker = *graph->playerMarkers[0].second;
  const rs::Image& aheadMarker = *graph->playerMarkers[1].second;
  EXPECT_EQ(userMarker.object().name(), "PlayerMarker");
  EXPECT_EQ(userMarker.color, glm::vec4(0.24313726f, 0.83137256f, 0.8509804f, 1.0f));
  EXPECT_EQ(aheadMarker.color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(userMarker.rect.sizeDelta, glm::vec2(50, 50));
  EXPECT_EQ(userMarker.rect.pivot, glm::vec2(0.5f, 0.11f));
  // 500 m of the 1,005 m that map to the width of 1,920; 49.75 m high of 100: of the strip's 50.
  EXPECT_NEAR(userMarker.rect.anchoredPosition.x, 955.2f, 0.1f);
  EXPECT_NEAR(userMarker.rect.anchoredPosition.y, 24.88f, 0.01f);
  EXPECT_EQ(aheadMarker.rect.anchoredPosition, glm::vec2(1920.0f, 50.0f)) << "beyond the end: the right edge";

  // A marker goes with its rider: both its list entry and its object under the graph must be gone.
  ahead.object().destroy();
  runFrames(2);
  EXPECT_EQ(graph->playerMarkers.size(), 1u);
  EXPECT_EQ(graph->object().childCount(), 2u) << "the picture and the user's marker";
}

TEST_F(SlopeGraphTest, HeightsAlongTheRoute) {
  ride({{0, 10, 0}, {0, 20, 100}, {0, 20, 200}, {0, 0, 300}});
  // Distance is measured along the slope, not along z: the first stretch is about 100.5 m, and
  // half of it gives the mean of 10 and 20.
  const float stretch = std::sqrt(100.0f * 100.0f + 100.0f);
  EXPECT_FLOAT_EQ(graph->GetElevationAtDistance(0.0f), 10.0f);
  EXPECT_NEAR(graph->GetElevationAtDistance(stretch / 2), 15.0f, 1e-4f);
  EXPECT_NEAR(graph->GetElevationAtDistance(stretch + 50.0f), 20.0f, 1e-4f);
  // Distances outside the route take the height of the nearer end: 10 at the first point, 0 at the
  // last.
  EXPECT_FLOAT_EQ(graph->GetElevationAtDistance(-5.0f), 10.0f);
  EXPECT_FLOAT_EQ(graph->GetElevationAtDistance(1e9f), 0.0f);
}

TEST_F(SlopeGraphTest, ARouteOfOnePointDrawsNothingAndMarkersStayAtTheLowerLeft) {
  ArPlayerMove& rider = *computerRider().instantiate().getComponent<ArPlayerMove>();
  rider.moveLen = 300.0f;
  // Taken before the first frame, so the start's own lines are in the difference; five frames then
  // show that nothing is logged per frame.
  const std::size_t linesBefore = logged.size();
  driver->origPointList = {{0, 10, 0}};
  ++driver->pathVersion;
  runFrames(5);
  EXPECT_EQ(logged.size(), linesBefore + 3) << "only the three lines of the start";
  // ASSERT stops at the first wrong byte; EXPECT could report one failure for each of the many
  // bytes.
  for (const std::uint8_t byte : graph->slopeTexture->rgba) ASSERT_EQ(byte, 0);
  ASSERT_EQ(graph->playerMarkers.size(), 1u);
  EXPECT_EQ(graph->playerMarkers[0].second->rect.anchoredPosition, glm::vec2(0, 0));
}

TEST_F(SlopeGraphTest, TheArrowKeysChangeTheLineWidthAndRedraw) {
  ride({{0, 10, 0}, {0, 10, 1020}});
  rs::Input::pressKey("UpArrow");
  runFrames(1);
  EXPECT_EQ(graph->lineWidth, 7);
  EXPECT_EQ(countOf(rs::LogKind::Log, "Line Width increased to: 7"), 1);
  // Set directly to the lower limit: the key press must leave it at 1, yet still log and redraw.
  // The picture until then was drawn with width 7.
  graph->lineWidth = 1;
  rs::Input::pressKey("DownArrow");
  runFrames(1);
  EXPECT_EQ(graph->lineWidth, 1);
  EXPECT_EQ(countOf(rs::LogKind::Log, "Line Width decreased to: 1"), 1);
  EXPECT_EQ(inkRows(100), (std::vector<int>{0})) << "redrawn one pixel thick";
}

TEST_F(SlopeGraphTest, TheGraphGoesWhenTheRideEndsAndTakesItsTexture) {
  ride({{0, 10, 0}, {0, 10, 1020}});
  // A weak pointer, so the test does not itself keep the texture alive. It is taken while the
  // graph still exists, since `graph` must not be read after the frames below.
  const std::weak_ptr<rs::Texture> texture = graph->slopeTexture;
  driver->GameIsEnd = true;
  runFrames(2);
  EXPECT_FALSE(rs::SceneObject::find("graphPanel"));
  // Expired means that no owner is left, including the image that showed the same texture.
  EXPECT_TRUE(texture.expired());
}

}  // namespace
}  // namespace videoride::test
