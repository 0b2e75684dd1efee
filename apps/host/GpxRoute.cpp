#include "GpxRoute.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

constexpr double kPi = 3.14159265358979323846;
// WGS 84.
constexpr double kEquatorRadius = 6378137.0;
constexpr double kFlattening = 1.0 / 298.257223563;
constexpr double kEccentricity2 = kFlattening * (2.0 - kFlattening);
// Points closer than this to the point before them are one place: the table keeps centimetres.
constexpr double kSamePlace = 0.005;
constexpr std::size_t kMaxNote = 80;

struct DocumentCloser {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct ContextCloser {
  void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};
struct TextCloser {
  void operator()(xmlChar* t) const { xmlFree(t); }
};
using Text = std::unique_ptr<xmlChar, TextCloser>;

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string textOf(const xmlChar* t) { return t ? std::string(reinterpret_cast<const char*>(t)) : std::string(); }

std::optional<double> number(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string shortText(const std::string& text) {
  std::string s = text.substr(0, 40);
  return "\"" + s + (text.size() > 40 ? "...\"" : "\"");
}

bool named(const xmlNode* node, const char* name, const xmlNs* ns) {
  if (node->type != XML_ELEMENT_NODE || !xmlStrEqual(node->name, BAD_CAST name)) return false;
  // Elements of other vocabularies (inside <extensions>) may share a name; the GPX ones share the root's namespace.
  const xmlChar* want = ns ? ns->href : nullptr;
  const xmlChar* have = node->ns ? node->ns->href : nullptr;
  return (want == nullptr && have == nullptr) || (want && have && xmlStrEqual(want, have));
}

const xmlNode* child(const xmlNode* parent, const char* name, const xmlNs* ns) {
  for (const xmlNode* c = parent->children; c; c = c->next)
    if (named(c, name, ns)) return c;
  return nullptr;
}

std::string contentOf(const xmlNode* node) {
  Text text(xmlNodeGetContent(node));
  return textOf(text.get());
}

std::string where(const xmlNode* point, std::size_t index) {
  return "track point " + std::to_string(index + 1) + " (line " + std::to_string(xmlGetLineNo(point)) + ")";
}

double coordinate(const xmlNode* point, std::size_t index, const char* attribute, const char* what, double limit) {
  Text raw(xmlGetProp(point, BAD_CAST attribute));
  if (!raw) throw GpxError(where(point, index) + " has no " + what);
  const std::string text = textOf(raw.get());
  const std::optional<double> value = number(text);
  if (!value) throw GpxError(where(point, index) + ": " + what + " " + shortText(text) + " is not a number");
  if (std::abs(*value) > limit)
    throw GpxError(where(point, index) + ": " + what + " " + shortText(text) + " is out of range (-" +
                   std::to_string(static_cast<int>(limit)) + " to " + std::to_string(static_cast<int>(limit)) + ")");
  return *value;
}

GpxPoint readPoint(const xmlNode* node, std::size_t index, const xmlNs* ns) {
  GpxPoint p;
  p.latitude = coordinate(node, index, "lat", "latitude", 90.0);
  p.longitude = coordinate(node, index, "lon", "longitude", 180.0);
  p.line = static_cast<int>(xmlGetLineNo(node));
  if (const xmlNode* ele = child(node, "ele", ns)) {
    const std::string text = contentOf(ele);
    p.elevation = number(text);
    if (!p.elevation) throw GpxError(where(node, index) + ": elevation " + shortText(text) + " is not a number");
  }
  if (const xmlNode* time = child(node, "time", ns)) {
    const std::string text = contentOf(time);
    p.time = GpxRoute::parseTime(trimmed(text));
    if (!p.time) throw GpxError(where(node, index) + ": time " + shortText(text) + " is not an ISO 8601 time");
  }
  return p;
}

void collect(const xmlNode* root, const xmlNs* ns, const char* group, const char* segment, const char* point,
             GpxTrack& track) {
  for (const xmlNode* g = root->children; g; g = g->next) {
    if (!named(g, group, ns)) continue;
    if (track.name.empty())
      if (const xmlNode* name = child(g, "name", ns)) track.name = std::string(trimmed(contentOf(name)));
    const auto take = [&](const xmlNode* parent) {
      for (const xmlNode* p = parent->children; p; p = p->next)
        if (named(p, point, ns)) track.points.push_back(readPoint(p, track.points.size(), ns));
    };
    if (!segment) {
      take(g);
      continue;
    }
    for (const xmlNode* s = g->children; s; s = s->next)
      if (named(s, segment, ns)) take(s);
  }
}

std::string metadataName(const xmlNode* root, const xmlNs* ns) {
  if (const xmlNode* name = child(root, "name", ns)) return std::string(trimmed(contentOf(name)));
  const xmlNode* metadata = child(root, "metadata", ns);
  const xmlNode* name = metadata ? child(metadata, "name", ns) : nullptr;
  return name ? std::string(trimmed(contentOf(name))) : std::string();
}

std::string parserError(xmlParserCtxt* context) {
  const xmlError* e = xmlCtxtGetLastError(context);
  if (!e || !e->message) return "the file is not XML";
  std::string message(trimmed(e->message));
  return "the file is not XML: " + message + " (line " + std::to_string(e->line) + ")";
}

// Earth-centred coordinates of a point at sea level.
glm::dvec3 earthCentred(double latitude, double longitude) {
  const double phi = latitude * kPi / 180.0;
  const double lambda = longitude * kPi / 180.0;
  const double n = kEquatorRadius / std::sqrt(1.0 - kEccentricity2 * std::sin(phi) * std::sin(phi));
  return {n * std::cos(phi) * std::cos(lambda), n * std::cos(phi) * std::sin(lambda),
          n * (1.0 - kEccentricity2) * std::sin(phi)};
}

/// East and north of `p` on the plane tangent at `origin`, metres; y is the elevation as recorded.
struct Plane {
  explicit Plane(const GpxPoint& origin)
      : centre(earthCentred(origin.latitude, origin.longitude)),
        sinPhi(std::sin(origin.latitude * kPi / 180.0)),
        cosPhi(std::cos(origin.latitude * kPi / 180.0)),
        sinLambda(std::sin(origin.longitude * kPi / 180.0)),
        cosLambda(std::cos(origin.longitude * kPi / 180.0)) {}
  glm::dvec3 place(const GpxPoint& p, double elevation) const {
    const glm::dvec3 d = earthCentred(p.latitude, p.longitude) - centre;
    const double east = -sinLambda * d.x + cosLambda * d.y;
    const double north = -sinPhi * cosLambda * d.x - sinPhi * sinLambda * d.y + cosPhi * d.z;
    return {east, elevation, north};
  }
  glm::dvec3 centre;
  double sinPhi, cosPhi, sinLambda, cosLambda;
};

// Each point's elevation: its own, else the one before it, else the first recorded; 0 for a track without any.
std::vector<double> elevationsOf(const std::vector<GpxPoint>& points) {
  const auto first = std::find_if(points.begin(), points.end(), [](const GpxPoint& p) { return p.elevation; });
  double last = first == points.end() ? 0.0 : *first->elevation;
  std::vector<double> out;
  out.reserve(points.size());
  for (const GpxPoint& p : points) {
    if (p.elevation) last = *p.elevation;
    out.push_back(last);
  }
  return out;
}

struct Kept {
  std::vector<GpxPoint> points;
  std::vector<double> elevations;
  std::vector<double> along;  // metres from the first kept point
};

Kept dropRepeats(const std::vector<GpxPoint>& points, std::size_t& repeats) {
  const std::vector<double> heights = elevationsOf(points);
  const Plane plane(points.front());
  Kept kept;
  glm::dvec3 previous{};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const glm::dvec3 at = plane.place(points[i], heights[i]);
    if (!kept.points.empty() && glm::distance(at, previous) < kSamePlace) {
      ++repeats;
      continue;
    }
    kept.along.push_back(kept.points.empty() ? 0.0 : kept.along.back() + glm::distance(at, previous));
    kept.points.push_back(points[i]);
    kept.elevations.push_back(heights[i]);
    previous = at;
  }
  return kept;
}

void cut(Kept& kept, const RouteOptions& options) {
  if (!options.fromKm && !options.toKm) return;
  const double total = kept.along.back();
  const double from = options.fromKm.value_or(0.0) * 1000.0;
  const double to = options.toKm ? *options.toKm * 1000.0 : total;
  if (!(from >= 0.0) || !(to > from))
    throw GpxError("the stretch must start at 0 km or later and end after it starts");
  Kept part;
  for (std::size_t i = 0; i < kept.points.size(); ++i) {
    if (kept.along[i] < from || kept.along[i] > to) continue;
    part.points.push_back(kept.points[i]);
    part.elevations.push_back(kept.elevations[i]);
    part.along.push_back(kept.along[i]);
  }
  if (part.points.size() < 2)
    throw GpxError("the stretch from " + std::to_string(from / 1000.0) + " km to " + std::to_string(to / 1000.0) +
                   " km holds fewer than two points of a track " + std::to_string(total / 1000.0) + " km long");
  kept = std::move(part);
}

bool usableTimes(const std::vector<GpxPoint>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!points[i].time) return false;
    if (i > 0 && *points[i].time < *points[i - 1].time) return false;
  }
  return *points.back().time > *points.front().time;
}

// Each point's speed: the distance ridden within the window around its time over the time that took.
std::vector<double> speedsFromTimes(const std::vector<GpxPoint>& points, const std::vector<double>& along) {
  std::vector<double> speeds(points.size(), 0.0);
  std::size_t low = 0;
  std::size_t high = 0;
  double last = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double t = *points[i].time;
    while (*points[low].time < t - GpxRoute::kSpeedWindow) ++low;
    if (high < i) high = i;
    while (high + 1 < points.size() && *points[high + 1].time <= t + GpxRoute::kSpeedWindow) ++high;
    // At least the neighbours, so a point with no other within the window still has a speed.
    const std::size_t a = std::min(low, i > 0 ? i - 1 : 0);
    const std::size_t b = std::max(high, std::min(i + 1, points.size() - 1));
    const double seconds = *points[b].time - *points[a].time;
    if (seconds > 0.0) last = (along[b] - along[a]) / seconds;
    speeds[i] = last;
  }
  return speeds;
}

std::string fixed(double value) {
  if (std::abs(value) < 0.005) value = 0.0;  // no "-0.00"
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

std::string cleanNote(const std::string& note) {
  std::string clean;
  for (char c : note) clean += (c == ',' || c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  clean = std::string(trimmed(clean));
  if (clean.size() > kMaxNote) {
    std::size_t end = kMaxNote;
    // Not inside a UTF-8 sequence.
    while (end > 0 && (static_cast<unsigned char>(clean[end]) & 0xC0) == 0x80) --end;
    clean.resize(end);
  }
  return clean.empty() ? "Route" : clean;
}

long long daysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool digits(std::string_view s, std::size_t at, std::size_t count, int& out) {
  if (at + count > s.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<double> GpxRoute::parseTime(std::string_view s) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' ||
      !digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digits(s, 11, 2, hour) ||
      s[13] != ':' || !digits(s, 14, 2, minute) || s[16] != ':' || !digits(s, 17, 2, second))
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  double seconds = static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))) *
                       86400.0 +
                   hour * 3600.0 + minute * 60.0 + second;
  std::size_t at = 19;
  if (at < s.size() && s[at] == '.') {
    double scale = 0.1;
    for (++at; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at, scale /= 10) seconds += (s[at] - '0') * scale;
  }
  if (at == s.size()) return seconds;
  if ((s[at] == 'Z' || s[at] == 'z') && at + 1 == s.size()) return seconds;
  if (s[at] != '+' && s[at] != '-') return std::nullopt;
  const int sign = s[at] == '+' ? 1 : -1;
  int zoneHours = 0, zoneMinutes = 0;
  if (!digits(s, at + 1, 2, zoneHours)) return std::nullopt;
  std::size_t next = at + 3;
  if (next < s.size() && s[next] == ':') ++next;
  if (next < s.size() && !digits(s, next, 2, zoneMinutes)) return std::nullopt;
  if (next < s.size() && next + 2 != s.size()) return std::nullopt;
  if (zoneHours > 23 || zoneMinutes > 59) return std::nullopt;
  return seconds - sign * (zoneHours * 3600.0 + zoneMinutes * 60.0);
}

GpxTrack GpxRoute::parse(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw GpxError("the file is too large to be a GPX track");
  std::unique_ptr<xmlParserCtxt, ContextCloser> context(xmlNewParserCtxt());
  if (!context) throw GpxError("out of memory");
  // No network, no DTD and no entity substitution: outside markup reaches nothing beyond the bytes given.
  std::unique_ptr<xmlDoc, DocumentCloser> document(xmlCtxtReadMemory(context.get(), bytes.data(),
                                                                     static_cast<int>(bytes.size()), "track.gpx",
                                                                     nullptr,
                                                                     XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                                         XML_PARSE_NOWARNING));
  if (!document) throw GpxError(parserError(context.get()));
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (!root || !xmlStrEqual(root->name, BAD_CAST "gpx"))
    throw GpxError("not a GPX file: its root element is <" + (root ? textOf(root->name) : std::string()) + ">");
  const xmlNs* ns = root->ns;
  GpxTrack track;
  collect(root, ns, "trk", "trkseg", "trkpt", track);
  if (track.points.empty()) collect(root, ns, "rte", nullptr, "rtept", track);
  if (track.points.empty()) throw GpxError("the file has no track points");
  if (track.name.empty()) track.name = metadataName(root, ns);
  return track;
}

RouteRow GpxRoute::route(const GpxTrack& track, const RouteOptions& options) {
  if (track.points.empty()) throw GpxError("the file has no track points");
  if (track.points.size() == 1) throw GpxError("the track has only one point: a route needs two");
  if (!(options.steadySpeed > 0.0) || !std::isfinite(options.steadySpeed))
    throw GpxError("the steady speed must be above 0 metres per second");
  RouteRow row;
  Kept kept = dropRepeats(track.points, row.repeats);
  if (kept.points.size() < 2)
    throw GpxError("all " + std::to_string(track.points.size()) + " track points lie in one place: no route");
  cut(kept, options);

  const Plane plane(kept.points.front());
  row.positions.reserve(kept.points.size());
  for (std::size_t i = 0; i < kept.points.size(); ++i)
    row.positions.push_back(plane.place(kept.points[i], kept.elevations[i]));
  std::vector<double> along{0.0};
  for (std::size_t i = 1; i < row.positions.size(); ++i)
    along.push_back(along.back() + glm::distance(row.positions[i - 1], row.positions[i]));
  row.length = along.back();
  const auto [low, high] = std::minmax_element(kept.elevations.begin(), kept.elevations.end());
  row.lowest = *low;
  row.highest = *high;
  row.timed = usableTimes(kept.points);
  row.speeds = row.timed ? speedsFromTimes(kept.points, along)
                         : std::vector<double>(kept.points.size(), options.steadySpeed);
  return row;
}

std::string GpxRoute::rowText(int id, const std::string& note, const RouteRow& row) {
  std::string line = std::to_string(id) + "," + cleanNote(note) + ",Video,";
  for (std::size_t i = 0; i < row.positions.size(); ++i) {
    if (i > 0) line += '^';
    const glm::dvec3& p = row.positions[i];
    line += fixed(p.x) + "*" + fixed(p.y) + "*" + fixed(p.z);
  }
  line += ',';
  for (std::size_t i = 0; i < row.speeds.size(); ++i) {
    if (i > 0) line += '^';
    line += fixed(row.speeds[i]);
  }
  return line + "\r\n";
}
