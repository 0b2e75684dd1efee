/*
 * Turns route text into five closed lanes and derives the start line and map bounds from their
 * waypoints. load() fetches the text and logs failures, while parse() has the lanes checked before
 * finishGeometry() indexes into them.
 */
#include "activities/ride/RideRoutes.h"

#include <vector>

#include "kits/scenekit/LaneFile.h"
#include "platform/core/Log.h"
#include "platform/core/TextAsset.h"

namespace {

constexpr std::size_t kMinWaypoints = 3;

void finishGeometry(RideRoutes& routes, const std::vector<std::vector<glm::vec3>>& lanes) {
  glm::vec3 centre(0.0f);
  // Starting from a real waypoint rather than zero keeps the world origin out of the bounds when
  // the lanes lie far from it.
  routes.boundsMin = glm::vec2(lanes[0][0].x, lanes[0][0].z);
  routes.boundsMax = routes.boundsMin;
  for (const auto& lane : lanes) {
    centre += lane[0];
    for (const auto& p : lane) {
      routes.boundsMin = glm::min(routes.boundsMin, glm::vec2(p.x, p.z));
      routes.boundsMax = glm::max(routes.boundsMax, glm::vec2(p.x, p.z));
    }
  }
  routes.startCentre = centre / static_cast<float>(lanes.size());
  // 5 / 2 gives index 2, which is lane 3.
  const auto& middle = lanes[RideRoutes::kLanes / 2];
  glm::vec3 direction = middle[1] - middle[0];
  direction.y = 0.0f;
  // If the first two waypoints share the same x and z, normalizing would divide by zero, so the
  // default direction, +z, is kept.
  if (glm::length(direction) > 1e-6f) routes.startDirection = glm::normalize(direction);
  const glm::vec3 across = lanes.back()[0] - lanes.front()[0];
  routes.startWidth = glm::length(glm::vec3(across.x, 0.0f, across.z));
}

}  // namespace

std::optional<RideRoutes> RideRoutes::parse(std::string_view text, std::string& error) {
  const auto lanes = LaneFile::parse(text, kLanes, kMinWaypoints, error);
  if (!lanes) return std::nullopt;
  RideRoutes routes;
  // `true` closes the lane, joining its last waypoint to the first.
  for (std::size_t i = 0; i < lanes->size(); ++i) routes.lanes[i] = rs::Route::make((*lanes)[i], true);
  finishGeometry(routes, *lanes);
  return routes;
}

std::optional<RideRoutes> RideRoutes::load(const std::string& scene) {
  const std::string path = "Routes/" + scene;
  const auto text = rs::TextAsset::load(path);
  if (!text) {
    rs::Log::error("route geometry missing: " + path);
    return std::nullopt;
  }
  std::string error;
  auto routes = parse(*text, error);
  if (!routes) rs::Log::error("route geometry " + path + ": " + error);
  return routes;
}
