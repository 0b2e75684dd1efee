// The GPX importer: any bytes as a GPX file, parsed by the streaming reader, made into a route (whole, and a
// stretch of it) and written as a table row, as `ridescene-host import-route` does.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "GpxRoute.h"

namespace {

void rowOf(const GpxTrack& track, const RouteOptions& options) {
  try {
    const RouteRow row = GpxRoute::route(track, options);
    if (row.positions.size() < 2 || row.positions.size() != row.speeds.size()) std::abort();
    const std::string line = GpxRoute::rowText(1, track.name, row);
    // One line of the table, ended as the table's lines are.
    if (line.size() < 2 || line.find('\n') != line.size() - 1 || line.find('\0') != std::string::npos) std::abort();
  } catch (const GpxError& e) {
    if (std::string_view(e.what()).empty()) std::abort();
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
  rowOf(track, {});
  RouteOptions stretch;
  stretch.fromKm = 0.05;
  stretch.toKm = 0.5;
  rowOf(track, stretch);
  return 0;
}
