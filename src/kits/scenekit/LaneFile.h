// Route geometry as text: lanes of waypoints side by side, as the ride scenes keep them in data/.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

class LaneFile {
 public:
  using Lanes = std::vector<std::vector<glm::vec3>>;

  /// Parses "lane 1" … "lane N" headers (numbered in order), each followed by "x y z" lines in world units; blank
  /// lines and lines starting with "#" are skipped. There must be exactly `lanes` lanes, each of at least
  /// `minWaypoints` waypoints. On failure gives nothing and sets `error` (the line and what was wrong).
  static std::optional<Lanes> parse(std::string_view text, std::size_t lanes, std::size_t minWaypoints,
                                    std::string& error);
  /// Reads and parses the resource `path` ("Routes/bike1"); a missing or malformed file is logged and gives nothing.
  static std::optional<Lanes> load(const std::string& path, std::size_t lanes, std::size_t minWaypoints);
};
