#include "ImportRouteCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "GpxRoute.h"
#include "activities/videoride/SlopeGraph.h"
#include "platform/media/Texture.h"

namespace {

constexpr int kSlopeWidth = 256;
constexpr int kSlopeHeight = 100;
constexpr int kSlopeLineWidth = 6;

std::string firstCell(const std::string& line) {
  std::string cell = line.substr(0, line.find(','));
  const auto first = cell.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return cell.substr(first, cell.find_last_not_of(" \t\r\n") - first + 1);
}

// The table with row `id` replaced by `row` (or added at its end), in the table's own line ends ("\r\n").
std::string tableWith(const std::string& path, int id, const std::string& row) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw GpxError("cannot read the table " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  if (lines.empty()) throw GpxError("the table " + path + " has no header line");
  std::string line = row.substr(0, row.size() - 2);  // without its "\r\n"
  bool replaced = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (firstCell(lines[i]) != std::to_string(id)) continue;
    lines[i] = line;
    replaced = true;
  }
  if (!replaced) lines.push_back(line);
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// Written whole or not at all: a new file beside the old one, then moved over it.
void writeFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".importing";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw GpxError("cannot write " + temporary);
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    throw GpxError("cannot write " + path);
  }
}

rs::Texture slopePicture(const RouteRow& row) {
  std::vector<glm::vec3> points;
  points.reserve(row.positions.size());
  for (const glm::dvec3& p : row.positions) points.emplace_back(p);
  rs::Texture picture(kSlopeWidth, kSlopeHeight);
  SlopeGraph::drawProfile(points, kSlopeLineWidth, picture);
  return picture;
}

std::string summary(const RouteRow& row) {
  char text[256];
  std::snprintf(text, sizeof text, "route: %zu points, %.3f km, %.1f m to %.1f m high, ", row.positions.size(),
                row.length / 1000.0, row.lowest, row.highest);
  std::string out = text;
  std::snprintf(text, sizeof text, "a steady %.2f m/s", row.speeds.front());
  out += row.timed ? std::string("speeds from the track's times") : std::string(text);
  if (row.repeats > 0) out += "; " + std::to_string(row.repeats) + " repeated points dropped";
  double filmed = 0.0;
  for (std::size_t i = 1; i < row.positions.size(); ++i)
    if (row.speeds[i - 1] > 0.0) filmed += glm::distance(row.positions[i - 1], row.positions[i]) / row.speeds[i - 1];
  std::snprintf(text, sizeof text, "; filmed in %.1f s", filmed);
  return out + text;
}

}  // namespace

CLI::App* addImportRouteCommand(CLI::App& app, ImportRouteOptions& o) {
  CLI::App* command = app.add_subcommand("import-route", "make a GPX track into a row of the video ride's route table");
  command->add_option("GPX", o.gpx, "the GPX file (1.0 or 1.1)")->required();
  command->add_option("--id", o.id, "the row's identifier (the route number)")->check(CLI::Range(1, 1000000));
  command->add_option("--note", o.note, "the row's note (default: the track's name)");
  command->add_option("--speed", o.speed, "filmed speed in m/s where the track has no times");
  command->add_option("--from", o.fromKm, "keep the track from this many km along it");
  command->add_option("--to", o.toKm, "keep the track up to this many km along it");
  command->add_option("--into", o.into, "the table file whose row --id the new row replaces or joins");
  command->add_option("--slope-png", o.slopePng, "also write the route's slope graph as a PNG");
  return command;
}

int runImportRoute(const ImportRouteOptions& o) {
  try {
    GpxTrack track = GpxRoute::parseFile(o.gpx);
    RouteOptions options;
    options.steadySpeed = o.speed;
    options.fromKm = o.fromKm;
    options.toKm = o.toKm;
    const RouteRow row = GpxRoute::route(track, options);
    // The track's points are done with: a long track's row is written without them in memory.
    std::vector<GpxPoint>().swap(track.points);
    const std::string note =
        !o.note.empty() ? o.note : !track.name.empty() ? track.name : std::filesystem::path(o.gpx).stem().string();
    const std::string line = GpxRoute::rowText(o.id, note, row);
    // Everything is made before anything is written.
    const std::string table = o.into.empty() ? std::string() : tableWith(o.into, o.id, line);
    if (!o.slopePng.empty() && !slopePicture(row).writePng(o.slopePng))
      throw GpxError("cannot write " + o.slopePng);
    if (o.into.empty()) {
      std::cout << line << std::flush;
    } else {
      writeFile(o.into, table);
    }
    std::cerr << summary(row) << '\n';
    return 0;
  } catch (const GpxError& e) {
    std::cerr << "import-route: " << o.gpx << ": " << e.what() << '\n';
    return 2;
  }
}
