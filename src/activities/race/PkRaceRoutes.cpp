#include "activities/race/PkRaceRoutes.h"

#include <cmath>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/TextAsset.h"

namespace {

constexpr std::size_t kMinWaypoints = 3;
constexpr const char* kResource = "Routes/bikePkRoom";

// Reads `count` finite numbers and nothing after them.
bool readNumbers(std::istringstream& in, float* out, int count) {
  for (int k = 0; k < count; ++k)
    if (!(in >> out[k]) || !std::isfinite(out[k])) return false;
  std::string rest;
  return !(in >> rest);
}

bool readGate(std::istringstream& in, PkRaceRoutes::Gate& gate) {
  float v[5];
  if (!readNumbers(in, v, 5) || v[4] <= 0.0f) return false;
  gate = {{v[0], v[1], v[2]}, v[3], v[4]};
  return true;
}

}  // namespace

std::optional<PkRaceRoutes> PkRaceRoutes::parse(std::string_view text, std::string& error) {
  PkRaceRoutes routes;
  std::vector<std::vector<glm::vec3>> lanes;
  bool finished = false;
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  const auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word.front() == '#') continue;
    if (word == "lane") {
      std::size_t lane = 0;
      if (!(in >> lane) || lane != lanes.size() + 1) return fail("lane " + std::to_string(lanes.size() + 1) + " expected");
      lanes.emplace_back();
    } else if (word == "checkpoint") {
      Gate gate;
      if (!readGate(in, gate)) return fail("not a checkpoint \"x y z heading width\"");
      routes.checkpoints.push_back(gate);
    } else if (word == "finish") {
      if (finished || !readGate(in, routes.finish)) return fail("not one finish \"x y z heading width\"");
      finished = true;
    } else {
      std::istringstream point(line);
      float p[3];
      if (lanes.empty() || !readNumbers(point, p, 3)) return fail("not a waypoint \"x y z\"");
      lanes.back().emplace_back(p[0], p[1], p[2]);
    }
  }
  if (lanes.size() < kMinLanes) {
    error = std::to_string(lanes.size()) + " lanes, at least " + std::to_string(kMinLanes) + " needed";
    return std::nullopt;
  }
  if (!finished) {
    error = "no finish";
    return std::nullopt;
  }
  routes.boundsMin = glm::vec2(lanes[0][0].x, lanes[0][0].z);
  routes.boundsMax = routes.boundsMin;
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    if (lanes[i].size() < kMinWaypoints) {
      error = "lane " + std::to_string(i + 1) + " has fewer than three waypoints";
      return std::nullopt;
    }
    for (const glm::vec3& p : lanes[i]) {
      routes.boundsMin = glm::min(routes.boundsMin, glm::vec2(p.x, p.z));
      routes.boundsMax = glm::max(routes.boundsMax, glm::vec2(p.x, p.z));
    }
    routes.lanes.push_back(rs::Route::make(lanes[i], false));
  }
  return routes;
}

std::optional<PkRaceRoutes> PkRaceRoutes::load() {
  const auto text = rs::TextAsset::load(kResource);
  if (!text) {
    rs::Log::error(std::string("route geometry missing: ") + kResource);
    return std::nullopt;
  }
  std::string error;
  auto routes = parse(*text, error);
  if (!routes) rs::Log::error(std::string("route geometry ") + kResource + ": " + error);
  return routes;
}
