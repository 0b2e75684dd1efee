// GPX tracks made into rows of the video ride's route table "Data/Vector3Data": positions in metres on a plane
// tangent to the earth at the first point (x east, y the recorded elevation, z north) and the filmed speed at each
// point in metres per second, from the track's times or a steady speed.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

/// A GPX file that cannot be made into a route; the message says why.
class GpxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GpxPoint {
  double latitude = 0.0;   ///< degrees, −90 … 90
  double longitude = 0.0;  ///< degrees, −180 … 180
  std::optional<double> elevation;  ///< metres
  std::optional<double> time;       ///< seconds since 1970-01-01 00:00 UTC
  int line = 0;                     ///< line of the point in the file
};

struct GpxTrack {
  std::string name;  ///< of the first track (or route, or the file's metadata); may be empty
  std::vector<GpxPoint> points;
};

/// A route as the table holds it.
struct RouteRow {
  std::vector<glm::dvec3> positions;  ///< metres
  std::vector<double> speeds;         ///< metres per second, one per position
  double length = 0.0;                ///< metres along the points
  double lowest = 0.0;                ///< metres
  double highest = 0.0;               ///< metres
  bool timed = false;                 ///< the speeds come from the track's times
  std::size_t repeats = 0;            ///< points dropped because they lay where the point before them lay
};

/// What a route written straight from a file is, for a summary.
struct RouteSummary {
  std::string name;            ///< the track's name; may be empty
  std::size_t points = 0;      ///< positions in the row
  double length = 0.0;         ///< metres
  double lowest = 0.0;         ///< metres
  double highest = 0.0;        ///< metres
  bool timed = false;          ///< the speeds come from the track's times
  double firstSpeed = 0.0;     ///< metres per second
  std::size_t repeats = 0;     ///< points dropped because they lay where the point before them lay
  double filmedSeconds = 0.0;  ///< the route ridden at its speeds
};

struct RouteOptions {
  /// Metres per second at every point of a track without (usable) times.
  double steadySpeed = 8.0;
  /// The stretch to keep, kilometres along the track from its first point; nothing: from the start / to the end.
  std::optional<double> fromKm;
  std::optional<double> toKm;
};

class GpxRoute {
 public:
  /// Seconds either side of a point over which its speed is measured from the track's times.
  static constexpr double kSpeedWindow = 5.0;

  /// The points of a GPX 1.0 or 1.1 document: every track's segments in order, or the routes' points when it has no
  /// track. Throws GpxError for bytes that are not XML or not GPX, a point without a usable latitude or longitude
  /// (missing, not a number, out of range), an elevation that is not one or lies beyond 100 km of sea level, a time
  /// that is not one, an entity in a value it reads, and for no point at all. The parser reads no outside DTD,
  /// substitutes no entity and reaches no network.
  static GpxTrack parse(std::string_view bytes);
  /// The same, read from the file at `path` as it is parsed (never whole in memory): a path that is not a regular
  /// file, or a file larger than kMaxFileBytes, is refused before anything is read.
  static GpxTrack parseFile(const std::string& path);
  /// No GPX track a person rides comes near this.
  static constexpr std::uintmax_t kMaxFileBytes = 512ull << 20;

  /// The route of `track`: projected on the tangent plane at its first kept point, repeated points dropped, cut to
  /// the options' stretch, with its speeds. Throws GpxError for a track of one point, one whose points all lie in
  /// one place, a stretch with fewer than two points, or options out of range.
  static RouteRow route(const GpxTrack& track, const RouteOptions& options = {});

  /// The table line of `row` with identifier `id` and note `note` (commas and line breaks become spaces), type
  /// "Video", ending in "\r\n" as the table's lines do. Throws GpxError for a value the table cannot hold.
  static std::string rowText(int id, const std::string& note, const RouteRow& row);

  /// Writes to `out` the table line rowText(id, note, route(parseFile(path), options)) would make, reading the file
  /// three times instead of holding its points: the memory it takes does not grow with the track. An empty `note`
  /// takes the track's name, else `fallbackNote`. `profile`, when given, receives the row's positions (for a slope
  /// graph). Throws GpxError as those do (and for a file that changes between its readings); what it wrote to
  /// `out` before a refusal is to be thrown away.
  static RouteSummary writeRowOfFile(const std::string& path, int id, const std::string& note,
                                     const std::string& fallbackNote, const RouteOptions& options, std::ostream& out,
                                     std::vector<glm::vec3>* profile);

  /// An ISO 8601 date and time ("2023-02-25T10:12:03.5Z", "…+01:00"; no zone means UTC) as seconds since the epoch.
  static std::optional<double> parseTime(std::string_view text);
};
