#include "GpxRoute.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
// WGS 84.
constexpr double kEquatorRadius = 6378137.0;
constexpr double kFlattening = 1.0 / 298.257223563;
constexpr double kEccentricity2 = kFlattening * (2.0 - kFlattening);
// Points closer than this to the point before them are one place: the table keeps centimetres.
constexpr double kSamePlace = 0.005;
constexpr std::size_t kMaxNote = 80;

struct ReaderCloser {
  void operator()(xmlTextReader* r) const { xmlFreeTextReader(r); }
};
using Reader = std::unique_ptr<xmlTextReader, ReaderCloser>;

// No network, no DTD read from outside, no entity substituted: outside markup reaches nothing beyond the file.
constexpr int kReaderOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
// Heights beyond these lie off the earth; the table, read as floats, keeps centimetres well within them.
constexpr double kMaxElevation = 100000.0;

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

std::string where(std::size_t index, int line) {
  return "track point " + std::to_string(index + 1) + " (line " + std::to_string(line) + ")";
}

/// The value of attribute `name` of `element` as written, with no entity substituted; nothing when it is absent.
std::optional<std::string> attribute(const xmlNode* element, const char* name, const std::string& place,
                                     const char* what) {
  const xmlAttr* a = xmlHasProp(element, BAD_CAST name);
  if (!a) return std::nullopt;
  std::string value;
  for (const xmlNode* part = a->children; part; part = part->next) {
    if (part->type == XML_ENTITY_REF_NODE)
      throw GpxError(place + ": the " + std::string(what) + " holds the entity &" + textOf(part->name) +
                     "; entities are not read");
    if (part->content) value += textOf(part->content);
  }
  return value;
}

double coordinate(const xmlNode* element, const std::string& place, const char* name, const char* what,
                  double limit) {
  const std::optional<std::string> text = attribute(element, name, place, what);
  if (!text) throw GpxError(place + " has no " + what);
  const std::optional<double> value = number(*text);
  if (!value) throw GpxError(place + ": " + what + " " + shortText(*text) + " is not a number");
  if (std::abs(*value) > limit)
    throw GpxError(place + ": " + what + " " + shortText(*text) + " is out of range (-" +
                   std::to_string(static_cast<int>(limit)) + " to " + std::to_string(static_cast<int>(limit)) + ")");
  return *value;
}

void noteError(void* first, xmlErrorPtr error) {
  auto* message = static_cast<std::string*>(first);
  if (!message->empty() || !error || !error->message) return;
  *message = std::string(trimmed(error->message)) + " (line " + std::to_string(error->line) + ")";
}

/// Reads a GPX document node by node, keeping only the points and names it needs: the whole tree is never built,
/// so a file of any size needs little more memory than its points.
class GpxStream {
 public:
  explicit GpxStream(xmlTextReaderPtr reader) : reader_(reader) {
    xmlTextReaderSetStructuredErrorHandler(reader_, noteError, &parseError_);
  }

  GpxTrack read() {
    int step = 0;
    while ((step = xmlTextReaderRead(reader_)) == 1) visit();
    if (step < 0 || !parseError_.empty())
      throw GpxError(parseError_.empty() ? "the file is not XML" : "the file is not XML: " + parseError_);
    if (path_.empty() && !rootSeen_) throw GpxError("the file is not XML");
    GpxTrack track;
    if (!trk_.empty()) {
      track.points = std::move(trk_);
      track.name = trkName_;
    } else {
      if (!rteProblem_.empty()) throw GpxError(rteProblem_);
      track.points = std::move(rte_);
      track.name = !trkName_.empty() ? trkName_ : rteName_;
    }
    if (track.points.empty()) throw GpxError("the file has no track points");
    if (track.name.empty()) track.name = gpxName_.empty() ? metadataName_ : gpxName_;
    return track;
  }

 private:
  enum class Field { None, Elevation, Time, TrackName, RouteName, GpxName, MetadataName };

  bool at(std::initializer_list<const char*> names) const {
    if (path_.size() != names.size()) return false;
    std::size_t i = 0;
    for (const char* n : names)
      if (path_[i++] != n) return false;
    return true;
  }

  void visit() {
    switch (xmlTextReaderNodeType(reader_)) {
      case XML_READER_TYPE_ELEMENT: {
        const bool empty = xmlTextReaderIsEmptyElement(reader_) == 1;
        open();
        if (empty) close();
        return;
      }
      case XML_READER_TYPE_END_ELEMENT: close(); return;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        if (field_ != Field::None) text_ += textOf(xmlTextReaderConstValue(reader_));
        return;
      case XML_READER_TYPE_ENTITY_REFERENCE: entity(); return;
      default: return;
    }
  }

  void open() {
    const std::string local = textOf(xmlTextReaderConstLocalName(reader_));
    const std::string ns = textOf(xmlTextReaderConstNamespaceUri(reader_));
    if (!rootSeen_) {
      if (local != "gpx") throw GpxError("not a GPX file: its root element is <" + local + ">");
      rootSeen_ = true;
      rootNs_ = ns;
    }
    // Elements of other vocabularies (inside <extensions>) may share a name; the GPX ones share the root's namespace.
    path_.push_back(ns == rootNs_ ? local : std::string());
    if (at({"gpx", "trk", "trkseg", "trkpt"})) {
      startPoint(false);
    } else if (at({"gpx", "rte", "rtept"}) && trk_.empty()) {
      startPoint(true);
    } else if (inPoint_ && path_.size() == pointDepth_ + 1 && field_ == Field::None) {
      if (path_.back() == "ele" && !point_.elevation && !elevationSeen_) startField(Field::Elevation);
      if (path_.back() == "time" && !timeSeen_) startField(Field::Time);
    } else if (at({"gpx", "trk", "name"}) && trkName_.empty()) {
      startField(Field::TrackName);
    } else if (at({"gpx", "rte", "name"}) && rteName_.empty()) {
      startField(Field::RouteName);
    } else if (at({"gpx", "name"}) && !gpxNameSeen_) {
      startField(Field::GpxName);
    } else if (at({"gpx", "metadata", "name"}) && !metadataNameSeen_) {
      startField(Field::MetadataName);
    }
  }

  void close() {
    if (field_ != Field::None && path_.size() == fieldDepth_) endField();
    if (inPoint_ && path_.size() == pointDepth_) endPoint();
    path_.pop_back();
  }

  void startPoint(bool route) {
    const xmlNode* element = xmlTextReaderCurrentNode(reader_);
    inPoint_ = true;
    pointIsRoute_ = route;
    pointDepth_ = path_.size();
    elevationSeen_ = timeSeen_ = false;
    point_ = GpxPoint{};
    point_.line = element ? static_cast<int>(xmlGetLineNo(element)) : xmlTextReaderGetParserLineNumber(reader_);
    try {
      if (!element) throw GpxError(place() + " cannot be read");
      point_.latitude = coordinate(element, place(), "lat", "latitude", 90.0);
      point_.longitude = coordinate(element, place(), "lon", "longitude", 180.0);
    } catch (const GpxError& e) {
      problem(e.what());
    }
  }

  void endPoint() {
    inPoint_ = false;
    if (pointFailed_) {
      pointFailed_ = false;
      return;
    }
    (pointIsRoute_ ? rte_ : trk_).push_back(point_);
  }

  std::string place() const { return where((pointIsRoute_ ? rte_ : trk_).size(), point_.line); }

  // A route point's fault counts only if the file has no track; a track point's ends the reading.
  void problem(const std::string& message) {
    if (!pointIsRoute_) throw GpxError(message);
    pointFailed_ = true;
    if (rteProblem_.empty()) rteProblem_ = message;
  }

  void startField(Field field) {
    field_ = field;
    fieldDepth_ = path_.size();
    text_.clear();
  }

  void endField() {
    const Field field = field_;
    field_ = Field::None;
    switch (field) {
      case Field::Elevation: elevationSeen_ = true; elevation(); return;
      case Field::Time: timeSeen_ = true; time(); return;
      case Field::TrackName: trkName_ = std::string(trimmed(text_)); return;
      case Field::RouteName: rteName_ = std::string(trimmed(text_)); return;
      case Field::GpxName: gpxNameSeen_ = true; gpxName_ = std::string(trimmed(text_)); return;
      case Field::MetadataName: metadataNameSeen_ = true; metadataName_ = std::string(trimmed(text_)); return;
      case Field::None: return;
    }
  }

  void elevation() {
    if (pointFailed_) return;
    point_.elevation = number(text_);
    if (!point_.elevation) return problem(place() + ": elevation " + shortText(text_) + " is not a number");
    if (std::abs(*point_.elevation) > kMaxElevation)
      problem(place() + ": elevation " + shortText(text_) + " is out of range (-" +
              std::to_string(static_cast<int>(kMaxElevation)) + " to " +
              std::to_string(static_cast<int>(kMaxElevation)) + " m)");
  }

  void time() {
    if (pointFailed_) return;
    point_.time = GpxRoute::parseTime(trimmed(text_));
    if (!point_.time) problem(place() + ": time " + shortText(text_) + " is not an ISO 8601 time");
  }

  // An entity is never substituted: in a value that is read it refuses the file, elsewhere it stands for nothing.
  void entity() {
    if (field_ != Field::Elevation && field_ != Field::Time) return;
    const std::string what = field_ == Field::Elevation ? "elevation" : "time";
    field_ = Field::None;
    problem(place() + ": the " + what + " holds the entity &" + textOf(xmlTextReaderConstName(reader_)) +
            "; entities are not read");
  }

  xmlTextReaderPtr reader_;
  std::string parseError_;
  bool rootSeen_ = false;
  std::string rootNs_;
  std::vector<std::string> path_;
  std::vector<GpxPoint> trk_;
  std::vector<GpxPoint> rte_;
  std::string rteProblem_;
  std::string trkName_, rteName_, gpxName_, metadataName_;
  bool gpxNameSeen_ = false;
  bool metadataNameSeen_ = false;

  bool inPoint_ = false;
  bool pointIsRoute_ = false;
  bool pointFailed_ = false;
  std::size_t pointDepth_ = 0;
  bool elevationSeen_ = false;
  bool timeSeen_ = false;
  GpxPoint point_;

  Field field_ = Field::None;
  std::size_t fieldDepth_ = 0;
  std::string text_;
};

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

/// The kept points of a track, by their place in it: the track's points are not copied.
class KeptPoints {
 public:
  explicit KeptPoints(const std::vector<GpxPoint>& all) : all_(&all) {}
  void keep(std::size_t i) { index_.push_back(static_cast<std::uint32_t>(i)); }
  void keep(const KeptPoints& other, std::size_t k) { index_.push_back(other.index_[k]); }
  const GpxPoint& operator[](std::size_t k) const { return (*all_)[index_[k]]; }
  std::size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }
  const GpxPoint& front() const { return (*this)[0]; }
  const GpxPoint& back() const { return (*this)[size() - 1]; }
  const std::vector<GpxPoint>& all() const { return *all_; }

 private:
  const std::vector<GpxPoint>* all_;
  std::vector<std::uint32_t> index_;
};

struct Kept {
  KeptPoints points;
  std::vector<double> elevations;
  std::vector<double> along;  // metres from the first kept point
};

Kept dropRepeats(const std::vector<GpxPoint>& points, std::size_t& repeats) {
  const std::vector<double> heights = elevationsOf(points);
  const Plane plane(points.front());
  Kept kept{KeptPoints(points), {}, {}};
  glm::dvec3 previous{};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const glm::dvec3 at = plane.place(points[i], heights[i]);
    if (!kept.points.empty() && glm::distance(at, previous) < kSamePlace) {
      ++repeats;
      continue;
    }
    kept.along.push_back(kept.points.empty() ? 0.0 : kept.along.back() + glm::distance(at, previous));
    kept.points.keep(i);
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
  Kept part{KeptPoints(kept.points.all()), {}, {}};
  for (std::size_t i = 0; i < kept.points.size(); ++i) {
    if (kept.along[i] < from || kept.along[i] > to) continue;
    part.points.keep(kept.points, i);
    part.elevations.push_back(kept.elevations[i]);
    part.along.push_back(kept.along[i]);
  }
  if (part.points.size() < 2)
    throw GpxError("the stretch from " + std::to_string(from / 1000.0) + " km to " + std::to_string(to / 1000.0) +
                   " km holds fewer than two points of a track " + std::to_string(total / 1000.0) + " km long");
  kept = std::move(part);
}

bool usableTimes(const KeptPoints& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!points[i].time) return false;
    if (i > 0 && *points[i].time < *points[i - 1].time) return false;
  }
  return *points.back().time > *points.front().time;
}

// Each point's speed: the distance ridden within the window around its time over the time that took.
std::vector<double> speedsFromTimes(const KeptPoints& points, const std::vector<double>& along) {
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
  // A number that does not fit is refused, never written in part.
  if (result.ec != std::errc() || !std::isfinite(value))
    throw GpxError("a value of the route (" + std::to_string(value) + ") cannot be written in the table");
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
  Reader reader(xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), "track.gpx", nullptr,
                                   kReaderOptions));
  if (!reader) throw GpxError("the file is not XML");
  return GpxStream(reader.get()).read();
}

GpxTrack GpxRoute::parseFile(const std::string& path) {
  // Opened without waiting and refused unless it is a regular file: a FIFO or a device is not read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw GpxError("cannot read " + path + ": " + std::strerror(errno));
  struct stat about {};
  const bool regular = ::fstat(fd, &about) == 0 && S_ISREG(about.st_mode);
  if (!regular || static_cast<std::uintmax_t>(about.st_size) > kMaxFileBytes) {
    ::close(fd);
    throw GpxError(!regular ? "cannot read " + path + ": not a file" : path + " is too large for a GPX track");
  }
  Reader reader(xmlReaderForFd(fd, "track.gpx", nullptr, kReaderOptions));
  if (!reader) {
    ::close(fd);
    throw GpxError("cannot read " + path);
  }
  try {
    GpxTrack track = GpxStream(reader.get()).read();
    reader.reset();
    ::close(fd);
    return track;
  } catch (...) {
    reader.reset();
    ::close(fd);
    throw;
  }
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
  // About what a point takes ("-1234.56*78.90*-1234.56^" and "12.34^"): one allocation, not a doubling series.
  line.reserve(line.size() + row.positions.size() * 32 + 2);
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
