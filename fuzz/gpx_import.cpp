// The GPX importer: any bytes as a GPX file, parsed by the streaming reader, made into a route (whole, and a
// stretch of it) and written as a table row; and the same file written straight to its row as
// `ridescene-host import-route` does, which must give the same row or the same refusal.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "GpxRoute.h"
#include "support/ScratchFolder.h"

namespace {

/// The row of the track held whole, or nothing when it is refused.
std::string rowOf(const GpxTrack& track, const RouteOptions& options) {
  try {
    const RouteRow row = GpxRoute::route(track, options);
    if (row.positions.size() < 2 || row.positions.size() != row.speeds.size()) std::abort();
    const std::string line = GpxRoute::rowText(1, "note", row);
    // One line of the table, ended as the table's lines are.
    if (line.size() < 2 || line.find('\n') != line.size() - 1 || line.find('\0') != std::string::npos) std::abort();
    return line;
  } catch (const GpxError& e) {
    if (std::string_view(e.what()).empty()) std::abort();
    return {};
  }
}

/// The row of the file written straight from it, or nothing when it is refused.
std::string streamedRowOf(const std::string& path, const RouteOptions& options) {
  std::ostringstream out;
  try {
    GpxRoute::writeRowOfFile(path, 1, "note", "file", options, out, nullptr);
    return out.str();
  } catch (const GpxError& e) {
    if (std::string_view(e.what()).empty()) std::abort();
    return {};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  GpxTrack track;
  try {
    track = GpxRoute::parse(bytes);
  } catch (const GpxError& e) {
    if (std::string_view(e.what()).empty()) std::abort();
    return 0;
  }
  for (const GpxPoint& p : track.points)
    if (!(std::abs(p.latitude) <= 90.0) || !(std::abs(p.longitude) <= 180.0)) std::abort();
  const std::string path = (fuzz::ScratchFolder::fresh() / "track.gpx").string();
  {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  RouteOptions stretch;
  stretch.fromKm = 0.05;
  stretch.toKm = 0.5;
  for (const RouteOptions& options : {RouteOptions{}, stretch}) {
    // Held whole or read three times over, a file makes one row.
    if (rowOf(track, options) != streamedRowOf(path, options)) std::abort();
  }
  return 0;
}
