/*
 * Turns route text into lanes of points, or into nothing when a line or a count does not fit. load
 * fetches the text and logs failures; parse walks it line by line through views into the caller's
 * text, with the helpers above it handling one line. An error drops the lanes read so far, so
 * callers get no partial route.
 */
#include "kits/scenekit/LaneFile.h"

#include <charconv>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/TextAsset.h"

namespace {

std::string_view trimmed(std::string_view line) {
  // The carriage return counts as space, so text with CRLF line ends reads the same.
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
  while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
  return line;
}

// Reads one number off the front of `text` and moves `text` past it, so repeated calls walk along
// a line. from_chars also accepts "inf" and "nan", which the finite check turns away.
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
  // Anything after the third number fails the line: "1 2 3 4" is no point.
  return trimmed(line).empty();
}

}  // namespace

std::optional<LaneFile::Lanes> LaneFile::parse(std::string_view text, std::size_t count, std::size_t minWaypoints,
                                               std::string& error) {
  Lanes lanes;
  int lineNumber = 0;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, newline));
    // A last line without a newline leaves an empty view, which ends the loop.
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    if (line.starts_with("lane")) {
      const std::string_view number = trimmed(line.substr(4));
      // Compared as text: after one lane "2" passes, "02" does not.
      if (number != std::to_string(lanes.size() + 1)) {
        error = "line " + std::to_string(lineNumber) + ": lane " + std::to_string(lanes.size() + 1) + " expected";
        return std::nullopt;
      }
      lanes.emplace_back();
      continue;
    }
    glm::vec3 point;
    // A point before the first header has no lane to go into.
    if (lanes.empty() || !readPoint(line, point)) {
      error = "line " + std::to_string(lineNumber) + ": not a waypoint \"x y z\"";
      return std::nullopt;
    }
    lanes.back().push_back(point);
  }
  if (lanes.size() != count) {
    error = std::to_string(lanes.size()) + " lanes, " + std::to_string(count) + " needed";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    if (lanes[i].size() < minWaypoints) {
      error = "lane " + std::to_string(i + 1) + " has fewer than " + std::to_string(minWaypoints) + " waypoints";
      return std::nullopt;
    }
  }
  return lanes;
}

std::optional<LaneFile::Lanes> LaneFile::load(const std::string& path, std::size_t count, std::size_t minWaypoints) {
  const auto text = rs::TextAsset::load(path);
  if (!text) {
    rs::Log::error("route geometry missing: " + path);
    return std::nullopt;
  }
  std::string error;
  auto lanes = parse(*text, count, minWaypoints, error);
  if (!lanes) rs::Log::error("route geometry " + path + ": " + error);
  return lanes;
}
