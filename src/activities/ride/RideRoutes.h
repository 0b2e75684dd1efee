// The route geometry of a scenery ride scene: five closed lanes side by side, read from "Routes/<scene>" in data/.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/ui/Route.h"

struct RideRoutes {
  static constexpr int kLanes = 5;

  /// Lane 1 (left of the direction of travel) to lane 5; every waypoint 0 lies on the start line.
  std::array<std::shared_ptr<const rs::Route>, kLanes> lanes;
  /// Middle of the start line, world units.
  glm::vec3 startCentre{0.0f};
  /// Unit direction of travel across the start line, level.
  glm::vec3 startDirection{0.0f, 0.0f, 1.0f};
  /// Distance from lane 1's start to lane 5's, world units.
  float startWidth = 0.0f;
  /// Lower-left and upper-right corners (world x, z) of every waypoint.
  glm::vec2 boundsMin{0.0f};
  glm::vec2 boundsMax{0.0f};

  /// Reads the resource "Routes/<scene>"; a missing or malformed file is logged and gives nothing.
  static std::optional<RideRoutes> load(const std::string& scene);
  /// Parses route text: "lane 1" … "lane 5" headers, each followed by "x y z" lines of at least three waypoints;
  /// blank lines and lines starting with "#" are skipped. On failure gives nothing and sets `error`.
  static std::optional<RideRoutes> parse(std::string_view text, std::string& error);
};
