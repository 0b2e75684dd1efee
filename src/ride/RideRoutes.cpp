/*
 * Turns the route text of a ride scene into one route per lane, plus the start line and ground
 * bounds derived from the same waypoints. load fetches the text and logs a failure; parse walks it
 * line by line and stops at the first fault, which it describes in its error string.
 * finishGeometry comes last because it reads the first waypoints of the lanes without testing that
 * they exist, so the lane count and lane lengths must have been checked before it runs.
 */
#include "ride/RideRoutes.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/Log.h"
#include "platform/TextAsset.h"

namespace {

constexpr std::size_t kMinWaypoints = 3;

std::string_view trimmed(std::string_view line) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
  while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
  return line;
}

// Takes one number off the front of `text`, so that repeated calls walk along a line. The trim is
// needed because from_chars does not skip leading blanks, and the finite test because it accepts
// "inf" and "nan".
bool readFloat(std::string_view& text, float& value) {
  text = trimmed(text);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || !std::isfinite(value)) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool readPoint(std::string_view line, glm::vec3& point) {
  for (int k = 0; k < 3; ++k)
    if (!readFloat(line, point[k])) return false;
  // Anything left after the third number refuses the line: "1 2 3" passes, "1 2 3 4" does not.
  return trimmed(line).empty();
}

void finishGeometry(RideRoutes& routes, const std::vector<std::vector<glm::vec3>>& lanes) {
  glm::vec3 centre(0.0f);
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
  const auto& middle = lanes[RideRoutes::kLanes / 2];
  glm::vec3 direction = middle[1] - middle[0];
  direction.y = 0.0f;
  // When the first two waypoints lie on the same spot of the ground, normalising would divide by
  // zero, so startDirection keeps the value it had.
  if (glm::length(direction) > 1e-6f) routes.startDirection = glm::normalize(direction);
  const glm::vec3 across = lanes.back()[0] - lanes.front()[0];
  routes.startWidth = glm::length(glm::vec3(across.x, 0.0f, across.z));
}

}  // namespace

std::optional<RideRoutes> RideRoutes::parse(std::string_view text, std::string& error) {
  std::vector<std::vector<glm::vec3>> lanes;
  int lineNumber = 0;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, newline));
    // Without the npos case the addition would wrap to 0 and the last line would be read again
    // without end.
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    if (line.starts_with("lane")) {
      const std::string_view number = trimmed(line.substr(4));
      // Lanes must come in order without gaps: after two lanes only the text "3" is accepted, not
      // "03" or "4".
      if (number != std::to_string(lanes.size() + 1)) {
        error = "line " + std::to_string(lineNumber) + ": lane " + std::to_string(lanes.size() + 1) + " expected";
        return std::nullopt;
      }
      lanes.emplace_back();
      continue;
    }
    glm::vec3 point;
    if (lanes.empty() || !readPoint(line, point)) {
      error = "line " + std::to_string(lineNumber) + ": not a waypoint \"x y z\"";
      return std::nullopt;
    }
    lanes.back().push_back(point);
  }
  if (lanes.size() != kLanes) {
    error = std::to_string(lanes.size()) + " lanes, five needed";
    return std::nullopt;
  }
  RideRoutes routes;
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    if (lanes[i].size() < kMinWaypoints) {
      error = "lane " + std::to_string(i + 1) + " has fewer than three waypoints";
      return std::nullopt;
    }
    routes.lanes[i] = rs::Route::make(lanes[i], true);
  }
  finishGeometry(routes, lanes);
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
