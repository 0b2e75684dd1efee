// The route geometry of the head-to-head race, read from "Routes/bikePkRoom" in data/: open lanes side by side (one
// per rider), the checkpoints across them and the finish line.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Route.h"

struct PkRaceRoutes {
  /// Lanes the race needs at least: one per rider of a full room.
  static constexpr std::size_t kMinLanes = 5;

  /// A trigger across the lanes: its centre (world units), heading about the vertical axis (degrees) and width.
  struct Gate {
    glm::vec3 centre{0.0f};
    float heading = 0.0f;
    float width = 0.0f;
  };

  std::vector<std::shared_ptr<const rs::Route>> lanes;
  std::vector<Gate> checkpoints;
  Gate finish;
  /// Lower-left and upper-right corners (world x, z) of every waypoint.
  glm::vec2 boundsMin{0.0f};
  glm::vec2 boundsMax{0.0f};

  /// Reads the resource "Routes/bikePkRoom"; a missing or malformed file is logged and gives nothing.
  static std::optional<PkRaceRoutes> load();
  /// Parses route text: "lane 1", "lane 2" … headers each followed by "x y z" waypoint lines (at least three),
  /// "checkpoint x y z heading width" lines and one "finish x y z heading width"; blank lines and lines starting
  /// with "#" are skipped. At least kMinLanes lanes. On failure gives nothing and sets `error`.
  static std::optional<PkRaceRoutes> parse(std::string_view text, std::string& error);
};
