#include "ImportRouteCommand.h"

#include <stdlib.h>
#include <unistd.h>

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

/// A file that is removed with the object (unless it was moved away meanwhile).
class Scratch {
 public:
  explicit Scratch(std::string path) : path_(std::move(path)) {}
  /// A new file of a name of its own starting with `prefix`, made by this process alone (never one that someone
  /// put there before, nor a link to elsewhere).
  static std::string fresh(const std::string& prefix) {
    std::string name = prefix + "XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw GpxError("cannot write a file beside " + prefix);
    ::close(fd);
    return name;
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void copyFile(const std::string& from, std::ostream& to) {
  std::ifstream in(from, std::ios::binary);
  to << in.rdbuf();
  if (!in || !to) throw GpxError("cannot copy " + from);
}

// The table with row `id` replaced by the line in `rowFile` (or that line added at its end), in the table's own
// line ends ("\r\n"), written to `out` line by line.
void writeTableWith(const std::string& path, int id, const std::string& rowFile, std::ostream& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw GpxError("cannot read the table " + path);
  bool header = true;
  bool replaced = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (!header && firstCell(line) == std::to_string(id)) {
      copyFile(rowFile, out);
      replaced = true;
    } else {
      out << line << "\r\n";
    }
    header = false;
  }
  if (header) throw GpxError("the table " + path + " has no header line");
  if (!replaced) copyFile(rowFile, out);
}

// Moved over the old file once written whole: the table is replaced whole or not at all.
void replaceFile(const Scratch& written, const std::string& path) {
  std::error_code ec;
  std::filesystem::rename(written.path(), path, ec);
  if (ec) throw GpxError("cannot write " + path);
}

rs::Texture slopePicture(const std::vector<glm::vec3>& points) {
  rs::Texture picture(kSlopeWidth, kSlopeHeight);
  SlopeGraph::drawProfile(points, kSlopeLineWidth, picture);
  return picture;
}

std::string summary(const RouteSummary& row) {
  char text[256];
  std::snprintf(text, sizeof text, "route: %zu points, %.3f km, %.1f m to %.1f m high, ", row.points,
                row.length / 1000.0, row.lowest, row.highest);
  std::string out = text;
  std::snprintf(text, sizeof text, "a steady %.2f m/s", row.firstSpeed);
  out += row.timed ? std::string("speeds from the track's times") : std::string(text);
  if (row.repeats > 0) out += "; " + std::to_string(row.repeats) + " repeated points dropped";
  std::snprintf(text, sizeof text, "; filmed in %.1f s", row.filmedSeconds);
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
    RouteOptions options;
    options.steadySpeed = o.speed;
    options.fromKm = o.fromKm;
    options.toKm = o.toKm;
    // The row goes to a file of its own first, written as the track is read: a long track is never held whole,
    // and a refused one writes nothing.
    const std::string place = o.into.empty() ? std::filesystem::temp_directory_path().string() + "/ridescene-route"
                                             : o.into;
    const Scratch rowFile(Scratch::fresh(place + ".row-"));
    std::vector<glm::vec3> profile;
    RouteSummary row;
    {
      std::ofstream out(rowFile.path(), std::ios::binary | std::ios::trunc);
      if (!out) throw GpxError("cannot write " + rowFile.path());
      row = GpxRoute::writeRowOfFile(o.gpx, o.id, o.note, std::filesystem::path(o.gpx).stem().string(), options,
                                     out, o.slopePng.empty() ? nullptr : &profile);
      out.flush();
      if (!out) throw GpxError("cannot write " + rowFile.path());
    }
    // Everything is made before anything is written.
    const Scratch table(o.into.empty() ? std::string() : o.into + ".importing");
    if (!o.into.empty()) {
      std::ofstream out(table.path(), std::ios::binary | std::ios::trunc);
      writeTableWith(o.into, o.id, rowFile.path(), out);
      out.flush();
      if (!out) throw GpxError("cannot write " + table.path());
    }
    if (!o.slopePng.empty() && !slopePicture(profile).writePng(o.slopePng))
      throw GpxError("cannot write " + o.slopePng);
    if (o.into.empty()) {
      copyFile(rowFile.path(), std::cout);
      std::cout << std::flush;
    } else {
      replaceFile(table, o.into);
    }
    std::cerr << summary(row) << '\n';
    return 0;
  } catch (const GpxError& e) {
    std::cerr << "import-route: " << o.gpx << ": " << e.what() << '\n';
    return 2;
  }
}
