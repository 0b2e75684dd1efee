/*
 * Draws a route's height profile into a texture and moves a marker along it for each rider it has
 * met on the road. lateUpdate copies the route from ArInit when its version changes, and
 * SetupGraph turns it into distances, heights and a scale, draws the stretches and stores the
 * scale with the strip's size. update makes and removes markers and places them with those stored
 * values, so markers and profile agree only while both use the same scale. The drawing itself is
 * in free functions that take a texture, which lets drawProfile work without a graph object.
 */
#include "activities/videoride/SlopeGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "activities/videoride/ArInit.h"
#include "activities/videoride/ArPlayerMove.h"
#include "bridge/TextFormat.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

namespace {

// Height range given to a level route, because heights are divided by the range.
constexpr float kFlatRange = 0.1f;
constexpr glm::vec4 kClimb{1.0f, 0.64705884f, 0.0f, 1.0f};
constexpr glm::vec4 kDescent{1.0f, 0.64705884f, 0.0f, 0.78431374f};
constexpr glm::vec4 kFlat{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr glm::vec4 kRider{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kUser{0.24313726f, 0.83137256f, 0.8509804f, 1.0f};
// The point of the marker picture that sits on the profile: the middle across and, at a height of
// 50, 5.5 units above the lower edge.
constexpr glm::vec2 kMarkerPivot{0.5f, 0.11f};
constexpr glm::vec2 kMarkerSize{50.0f, 50.0f};
constexpr const char* kUpKey = "UpArrow";
constexpr const char* kDownKey = "DownArrow";

std::uint8_t channel(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

std::string rectText(const rs::Rect& r) {
  char text[128];
  std::snprintf(text, sizeof text, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height);
  return text;
}

// The profile's scale: what the route's heights and distances map to in the texture.
struct Scale {
  float minElevation = 0.0f;
  float maxElevation = 0.0f;
  float range = kFlatRange;
  float maxDistance = 0.0f;
};

// Both lists must hold at least one value, since the extremes and the last distance are read
// without a check; the callers return early below two points.
Scale scaleOf(const std::vector<float>& distances, const std::vector<float>& elevations) {
  Scale s;
  const auto [low, high] = std::minmax_element(elevations.begin(), elevations.end());
  s.minElevation = *low;
  s.maxElevation = *high;
  s.range = s.maxElevation - s.minElevation;
  // A level route at height 30 gets the range 30 to 30.1, so its heights map to row 0 instead of
  // dividing by zero.
  if (s.range == 0.0f) {
    s.maxElevation = s.minElevation + kFlatRange;
    s.range = kFlatRange;
  }
  // A route of 1020 m gives 1000 here, so in a texture 256 wide the point at 500 m lands in column
  // 128 and the last 20 m fall beyond the right edge.
  s.maxDistance = distances.back() - SlopeGraph::kCutOff;
  return s;
}

// Bresenham's line; at each step inside the texture the pixel and the vertical run of the line's half width either
// side. Rows count from the texture's bottom, as heights do.
void drawLine(rs::Texture& texture, int lineWidth, int x0, int y0, int x1, int y1, const glm::vec4& color) {
  const std::uint8_t rgba[4] = {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
  // Integer division: a width of 6 gives 3 and paints rows y0 - 3 to y0 + 3, while a width of 1
  // gives 0 and paints a single row.
  const int half = lineWidth / 2;
  // Checks the row only, because a thick run can leave the texture above or below; the column has
  // been checked by the loop that calls it.
  const auto paint = [&](int x, int y) {
    if (y < 0 || y >= texture.height) return;
    std::uint8_t* p = &texture.rgba[(static_cast<std::size_t>(texture.height - 1 - y) * texture.width + x) * 4];
    // Overwrites without blending, so where two stretches overlap the later one's colour and alpha
    // remain.
    std::copy(rgba, rgba + 4, p);
  };
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  // The error term weighs columns against rows, with dy kept negative. From (0,0) to (4,2) it
  // starts at 4 - 2 = 2 and the walk visits (0,0), (1,1), (2,1), (3,2) and (4,2).
  int error = dx + dy;
  while (true) {
    if (x0 >= 0 && x0 < texture.width && y0 >= 0 && y0 < texture.height)
      for (int y = y0 - half; y <= y0 + half; ++y) paint(x0, y);
    if (x0 == x1 && y0 == y1) break;
    // Both tests must use this one doubled value taken before either update; testing the changed
    // error would bend the line.
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

// A texture coordinate from a value of the profile. Values far outside (a route shorter than the cut-off maps to huge
// ones, or to none) are held a little beyond the texture, so a line across it is still walked in few steps.
int pixel(float value, int size) {
  const float limit = 16.0f * static_cast<float>(std::max(size, 1));
  // std::clamp hands NaN through, and converting NaN or an out-of-range float to int is undefined,
  // so both cases are settled before the cast. For a size of 256 the limit is 4096 either way.
  if (std::isnan(value)) return static_cast<int>(-limit);
  return static_cast<int>(std::clamp(value, -limit, limit));
}

void drawStretches(const std::vector<float>& distances, const std::vector<float>& elevations, const Scale& s,
                   int lineWidth, rs::Texture& texture) {
  glm::vec4 colour = kFlat;
  for (std::size_t i = 0; i + 1 < distances.size(); ++i) {
    // Distances are measured in space, height included, so the slope is rise over length along the
    // road: 3 up and 4 across makes a run of 5 and a slope of 0.6, not 0.75.
    const float run = distances[i + 1] - distances[i];
    // Two points at one distance have no slope: the stretch keeps the colour of the one before (flat for the first).
    if (run != 0.0f) colour = SlopeGraph::GetColorForSlope((elevations[i + 1] - elevations[i]) / run);
    const auto x = [&](std::size_t k) { return pixel(distances[k] / s.maxDistance * texture.width, texture.width); };
    const auto y = [&](std::size_t k) {
      return pixel((elevations[k] - s.minElevation) / s.range * texture.height, texture.height);
    };
    drawLine(texture, lineWidth, x(i), y(i), x(i + 1), y(i + 1), colour);
  }
}

std::vector<float> heightsOf(const std::vector<glm::vec3>& points) {
  std::vector<float> heights;
  heights.reserve(points.size());
  for (const glm::vec3& p : points) heights.push_back(p.y);
  return heights;
}

void clear(rs::Texture& texture) { std::fill(texture.rgba.begin(), texture.rgba.end(), std::uint8_t{0}); }

// Every graph from its creation to its destruction.
std::vector<SlopeGraph*>& graphs() {
  // The pointers own nothing; awake adds each graph and onDestroy must take it out, or rideEnded
  // would reach a destroyed object.
  static std::vector<SlopeGraph*> all;
  return all;
}

}  // namespace

void SlopeGraph::rideEnded() {
  for (SlopeGraph* graph : graphs()) graph->object().destroy();
}

void SlopeGraph::awake() { graphs().push_back(this); }

const std::vector<rs::Operation<SlopeGraph>>& SlopeGraph::operations() {
  static const std::vector<rs::Operation<SlopeGraph>> table = {
      {"SetupGraph", [](SlopeGraph& g, const std::string&) { g.SetupGraph(); }},
      {"UpdatePlayerMarkers", [](SlopeGraph& g, const std::string&) { g.UpdatePlayerMarkers(); }},
  };
  return table;
}

rs::Widget* SlopeGraph::panel() const { return graphPanel.get(); }

void SlopeGraph::start() {
  rs::Log::info("SlopeGraph Start called.");
  if (!graphPanel) {
    rs::Log::error("graphPanel is not assigned in the Inspector!");
    // Falls back to a widget on the graph's own object; without one, start ends before any texture
    // is made.
    graphPanel = object().getComponent<rs::Widget>();
    if (!graphPanel) {
      rs::Log::error("Failed to find graphPanel!");
      return;
    }
  }
  if (!slopeGraphImage) {
    rs::Log::error("slopeGraphImage is not assigned in the Inspector!");
    return;
  }
  // Full width along the bottom edge, 50 high, 50 up from it.
  panel()->place({0.0f, 0.0f}, {1.0f, 0.0f}, panel()->rect.pivot, {0.0f, 50.0f}, {0.0f, 50.0f});
  rs::Log::info("graphPanel Rect: " + rectText(panel()->canvasRect()));
  slopeTexture = std::make_shared<rs::Texture>(textureWidth, textureHeight);
  // The image and the graph share one texture, so later drawing through slopeTexture needs no new
  // assignment here.
  slopeGraphImage->texture = slopeTexture;
  rs::Log::info(std::string("slopeGraphImage Texture initialized: ") + (slopeGraphImage->texture ? "True" : "False"));
}

void SlopeGraph::update() {
  ArInit* driver = ArInit::Instance.get();
  if (driver && driver->GameIsEnd) {
    object().destroy();
    return;
  }
  if (rs::Input::keyDown(kUpKey)) changeLineWidth(1);
  if (rs::Input::keyDown(kDownKey)) changeLineWidth(-1);
  // New riders get their markers first, so UpdatePlayerMarkers can place them in the same step
  // instead of leaving them at the strip's corner.
  followRiders();
  UpdatePlayerMarkers();
}

void SlopeGraph::changeLineWidth(int by) {
  // The width never drops below 1. Setting pathPointsChanged makes lateUpdate redraw, since pixels
  // already drawn keep their old thickness.
  lineWidth = std::max(1, lineWidth + by);
  rs::Log::info(std::string(by > 0 ? "Line Width increased to: " : "Line Width decreased to: ") +
                std::to_string(lineWidth));
  pathPointsChanged = true;
}

void SlopeGraph::followRiders() {
  // Making a marker makes no rider: the list stays as it is during the loop.
  const std::vector<ArPlayerMove*>& riders = ArPlayerMove::all();
  for (ArPlayerMove* rider : riders) {
    // Only riders on the road: the user's carrier stays hidden until the ride starts.
    if (!rider->object().activeInHierarchy()) continue;
    const bool known = std::any_of(playerMarkers.begin(), playerMarkers.end(),
                                   [rider](const auto& m) { return m.first.get() == rider; });
    if (!known) CreatePlayerMarker(*rider);
  }
  // Removes markers whose rider reference has gone empty. The iterator moves on only for entries
  // that stay, because erase already returns the next one.
  for (auto it = playerMarkers.begin(); it != playerMarkers.end();) {
    if (it->first) {
      ++it;
      continue;
    }
    if (rs::Image* marker = it->second.get()) marker->object().destroy();
    it = playerMarkers.erase(it);
  }
}

void SlopeGraph::lateUpdate() {
  // Comes before the test, so a route filled during this frame is drawn in this frame.
  takeRoute();
  // pathPointsChanged starts true and stays set while there are fewer than two points, so the
  // first usable route is drawn without another signal.
  if (!pathPointsChanged || pathPoints.size() < 2) return;
  SetupGraph();
  pathPointsChanged = false;
}

// The driver's point list, taken again whenever the driver fills it anew.
void SlopeGraph::takeRoute() {
  const ArInit* driver = ArInit::Instance.get();
  // Returns without noting the version, so a list that is still too short is looked at again in
  // the next frame.
  if (!driver || driver->origPointList.size() <= 1) return;
  // The owner is compared too, because a new driver may carry the same version number as the last
  // one; the stored pointer is only compared, never followed.
  if (driver == seenPathOwner_ && driver->pathVersion == seenPathVersion_) return;
  seenPathOwner_ = driver;
  seenPathVersion_ = driver->pathVersion;
  pathPoints = driver->origPointList;
  pathPointsChanged = true;
}

void SlopeGraph::SetupGraph() {
  if (pathPoints.size() < 2) {
    rs::Log::warning("pathPoints is null or has insufficient points in SetupGraph!");
    return;
  }
  // Reached when SetupGraph runs before start has made a texture, for instance through the
  // operation of that name.
  if (!slopeTexture) {
    if (!slopeGraphImage) {
      rs::Log::error("slopeGraphImage is null, cannot assign texture!");
      return;
    }
    slopeTexture = std::make_shared<rs::Texture>(textureWidth, textureHeight);
    slopeGraphImage->texture = slopeTexture;
  }
  // Stretches paint only their own pixels, so the previous profile would show through without
  // this.
  clear(*slopeTexture);
  if (slopeGraphImage) slopeGraphImage->color = glm::vec4(1.0f);
  distances = CalculateDistances(pathPoints);
  elevations = heightsOf(pathPoints);
  const Scale s = scaleOf(distances, elevations);
  // Stored for UpdatePlayerMarkers, which has to map heights and distances as drawStretches does.
  minElevation = s.minElevation;
  maxElevation = s.maxElevation;
  maxDistance = s.maxDistance;
  drawStretches(distances, elevations, s, lineWidth, *slopeTexture);
  if (rs::Widget* strip = panel()) {
    const rs::Rect r = strip->canvasRect();
    cachedGraphWidth = r.width;
    cachedGraphHeight = r.height;
  }
}

void SlopeGraph::drawProfile(const std::vector<glm::vec3>& points, int lineWidth, rs::Texture& texture) {
  clear(texture);
  // The texture is cleared first, so too few points leave an empty picture rather than an old one.
  if (points.size() < 2 || texture.width <= 0 || texture.height <= 0) return;
  const std::vector<float> d = CalculateDistances(points);
  const std::vector<float> e = heightsOf(points);
  drawStretches(d, e, scaleOf(d, e), lineWidth, texture);
}

std::vector<float> SlopeGraph::CalculateDistances(const std::vector<glm::vec3>& points) {
  std::vector<float> out;
  if (points.empty()) return out;
  out.reserve(points.size());
  out.push_back(0.0f);
  // A running sum, so the values never decrease for finite points, which the binary search in
  // GetElevationAtDistance relies on. Repeated points give equal distances.
  for (std::size_t i = 1; i < points.size(); ++i) out.push_back(out.back() + glm::distance(points[i - 1], points[i]));
  return out;
}

float SlopeGraph::GetElevationAtDistance(float targetDistance) const {
  if (distances.empty() || elevations.size() != distances.size()) return 0.0f;
  if (distances.size() == 1 || std::isnan(targetDistance)) return elevations.front();
  // The first point k ≥ 1 whose distance is at least the target.
  const auto at = std::lower_bound(distances.begin() + 1, distances.end(), targetDistance);
  if (at == distances.end()) return elevations.back();
  const std::size_t k = static_cast<std::size_t>(at - distances.begin());
  const float run = distances[k] - distances[k - 1];
  // With distances 0, 100, 300 and heights 10, 20, 0, a target of 150 finds k = 2 and t = 50 / 200
  // = 0.25, which gives height 15. A run of 0 occurs when the first two points coincide, and then
  // the first height is used.
  const float t = run > 0.0f ? std::clamp((targetDistance - distances[k - 1]) / run, 0.0f, 1.0f) : 0.0f;
  return elevations[k - 1] + (elevations[k] - elevations[k - 1]) * t;
}

glm::vec4 SlopeGraph::GetColorForSlope(float slope) {
  if (slope > kSteep) return kClimb;
  if (slope < -kSteep) return kDescent;
  return kFlat;
}

void SlopeGraph::DrawLineOnTexture(int x0, int y0, int x1, int y1, const glm::vec4& color) {
  if (slopeTexture) drawLine(*slopeTexture, lineWidth, x0, y0, x1, y1, color);
}

void SlopeGraph::CreatePlayerMarker(ArPlayerMove& player) {
  rs::Widget* strip = panel();
  if (!strip) return;
  rs::SceneObject& marker = rs::SceneObject::create("PlayerMarker", &strip->object());
  auto& image = marker.addComponent<rs::Image>();
  image.sprite = playerMarkerSprite;
  // Anchored to the strip's lower left corner, so anchoredPosition counts from the same origin as
  // the profile.
  image.place({0.0f, 0.0f}, {0.0f, 0.0f}, kMarkerPivot, {0.0f, 0.0f}, kMarkerSize);
  image.color = player.isPlayer ? kUser : kRider;
  playerMarkers.emplace_back(&player, &image);
}

void SlopeGraph::UpdatePlayerMarkers() {
  if (pathPoints.size() < 2 || distances.size() < 2) return;
  // scaleOf already raises a level route's maximum by 0.1; this also covers heights so large that
  // the addition is lost in float rounding.
  const float range = maxElevation - minElevation == 0.0f ? kFlatRange : maxElevation - minElevation;
  for (const auto& [rider, marker] : playerMarkers) {
    const ArPlayerMove* r = rider.get();
    rs::Image* m = marker.get();
    if (!r || !m) continue;
    const float d = r->moveLen;
    const float h = GetElevationAtDistance(d);
    // A rider in the cut-off metres or beyond the route's end stays at the right edge.
    const float x = std::clamp(d / maxDistance * cachedGraphWidth, 0.0f, cachedGraphWidth);
    const float y = std::clamp((h - minElevation) / range * cachedGraphHeight, 0.0f, cachedGraphHeight);
    // std::clamp does not remove NaN, which 0 / 0 yields when maxDistance is 0 and the rider has
    // not moved, so it is replaced here.
    m->rect.anchoredPosition = {std::isnan(x) ? 0.0f : x, std::isnan(y) ? 0.0f : y};
  }
}

void SlopeGraph::onDestroy() {
  std::erase(graphs(), this);
  // Takes the texture off the image only if it is still this graph's; one set by someone else
  // stays.
  if (rs::RawImage* image = slopeGraphImage.get(); image && image->texture == slopeTexture) image->texture.reset();
  slopeTexture.reset();
}
