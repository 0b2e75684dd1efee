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
#include <deque>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>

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

// Some of the library's complaints (a byte its encoding does not have) skip the reader's handler and go to the
// thread's generic one: they are the same failure the reader reports, and are not printed.
void ignoreGenericError(void*, const char*, ...) {}

void noteError(void* first, xmlErrorPtr error) {
  auto* message = static_cast<std::string*>(first);
  if (!message->empty() || !error || !error->message) return;
  *message = std::string(trimmed(error->message)) + " (line " + std::to_string(error->line) + ")";
}

/// Reads a GPX document node by node, keeping only the points and names it needs: the whole tree is never built,
/// so a file of any size needs little more memory than its points.
/// What a reading of a GPX document found besides its points.
struct GpxScan {
  std::size_t trackPoints = 0;
  std::size_t routePoints = 0;
  bool fromRoutes = false;  // the document has no track point: its routes' points are the route
  std::string name;
};

/// Each point of a document as it is read: whether it is a route's (rather than a track's), and the point.
using PointSink = std::function<void(bool route, const GpxPoint& point)>;

class GpxStream {
 public:
  GpxStream(xmlTextReaderPtr reader, PointSink sink) : reader_(reader), sink_(std::move(sink)) {
    xmlSetGenericErrorFunc(nullptr, ignoreGenericError);
    xmlTextReaderSetStructuredErrorHandler(reader_, noteError, &parseError_);
  }

  GpxScan read() {
    int step = 0;
    while ((step = xmlTextReaderRead(reader_)) == 1) visit();
    if (step < 0 || !parseError_.empty())
      throw GpxError(parseError_.empty() ? "the file is not XML" : "the file is not XML: " + parseError_);
    if (path_.empty() && !rootSeen_) throw GpxError("the file is not XML");
    GpxScan scan;
    scan.trackPoints = trk_;
    scan.routePoints = rte_;
    scan.fromRoutes = trk_ == 0;
    if (scan.fromRoutes && !rteProblem_.empty()) throw GpxError(rteProblem_);
    if ((scan.fromRoutes ? rte_ : trk_) == 0) throw GpxError("the file has no track points");
    scan.name = !trkName_.empty() ? trkName_ : scan.fromRoutes ? rteName_ : std::string();
    if (scan.name.empty()) scan.name = gpxName_.empty() ? metadataName_ : gpxName_;
    return scan;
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
    } else if (at({"gpx", "rte", "rtept"}) && trk_ == 0) {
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
    sink_(pointIsRoute_, point_);
    ++(pointIsRoute_ ? rte_ : trk_);
  }

  std::string place() const { return where(pointIsRoute_ ? rte_ : trk_, point_.line); }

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
  PointSink sink_;
  std::string parseError_;
  bool rootSeen_ = false;
  std::string rootNs_;
  std::vector<std::string> path_;
  std::size_t trk_ = 0;
  std::size_t rte_ = 0;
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

// The first recorded elevation: that of the points before it. 0 for a track without any.
double firstElevation(const std::vector<GpxPoint>& points) {
  const auto first = std::find_if(points.begin(), points.end(), [](const GpxPoint& p) { return p.elevation; });
  return first == points.end() ? 0.0 : *first->elevation;
}

/// A track's points, fed one at a time in order: drops those that lie where the point before them lay, keeps those
/// of the options' stretch (metres along the track from its first point) and places them on the plane tangent at
/// the first one kept, each with its elevation (its own, else the one before it, else the first recorded). Holds
/// no point but the last: a track of any length is walked in little memory.
class RouteWalk {
 public:
  RouteWalk(const GpxPoint& first, double firstElevation, const RouteOptions& options)
      : options_(options),
        trackPlane_(first),
        from_(options.fromKm.value_or(0.0) * 1000.0),
        to_(options.toKm ? *options.toKm * 1000.0 : std::numeric_limits<double>::infinity()),
        height_(firstElevation) {}

  /// True when `p` is kept: its place goes to `position`, its distance along the kept points to `along`.
  bool offer(const GpxPoint& p, glm::dvec3& position, double& along) {
    if (p.elevation) height_ = *p.elevation;
    const glm::dvec3 at = trackPlane_.place(p, height_);
    if (distinct_ > 0 && glm::distance(at, previous_) < kSamePlace) {
      ++repeats;
      return false;
    }
    alongTrack_ = distinct_ == 0 ? 0.0 : alongTrack_ + glm::distance(at, previous_);
    previous_ = at;
    ++distinct_;
    if (alongTrack_ < from_ || alongTrack_ > to_) return false;
    if (!plane_) plane_.emplace(p);
    position = plane_->place(p, height_);
    length = kept == 0 ? 0.0 : length + glm::distance(lastKept_, position);
    lastKept_ = position;
    lowest = kept == 0 ? height_ : std::min(lowest, height_);
    highest = kept == 0 ? height_ : std::max(highest, height_);
    keepTime(p);
    ++kept;
    along = length;
    return true;
  }

  /// Refuses a track whose points all lie in one place and a stretch that holds fewer than two points.
  void check(std::size_t trackPoints) const {
    if (distinct_ < 2)
      throw GpxError("all " + std::to_string(trackPoints) + " track points lie in one place: no route");
    if (!options_.fromKm && !options_.toKm) return;
    const double to = options_.toKm ? to_ : alongTrack_;
    if (!(from_ >= 0.0) || !(to > from_))
      throw GpxError("the stretch must start at 0 km or later and end after it starts");
    if (kept < 2)
      throw GpxError("the stretch from " + std::to_string(from_ / 1000.0) + " km to " + std::to_string(to / 1000.0) +
                     " km holds fewer than two points of a track " + std::to_string(alongTrack_ / 1000.0) +
                     " km long");
  }

  /// Whether every kept point has a time, none before the one before it, and the last after the first.
  bool timed() const { return kept > 0 && timesInOrder_ && lastTime_ > firstTime_; }

  std::size_t repeats = 0;
  std::size_t kept = 0;
  double length = 0.0;
  double lowest = 0.0;
  double highest = 0.0;

 private:
  void keepTime(const GpxPoint& p) {
    if (!p.time) {
      timesInOrder_ = false;
      return;
    }
    if (kept == 0) firstTime_ = *p.time;
    if (kept > 0 && *p.time < lastTime_) timesInOrder_ = false;
    lastTime_ = *p.time;
  }

  const RouteOptions& options_;
  const Plane trackPlane_;
  std::optional<Plane> plane_;
  double from_;
  double to_;
  double height_;
  std::size_t distinct_ = 0;
  double alongTrack_ = 0.0;
  glm::dvec3 previous_{};
  glm::dvec3 lastKept_{};
  bool timesInOrder_ = true;
  double firstTime_ = 0.0;
  double lastTime_ = 0.0;
};

/// Each kept point's speed from the track's times: the distance ridden within the window around its time over the
/// time that took (at least the neighbours, so a point with no other within the window still has a speed). Fed the
/// points in order, it gives each speed as soon as the window after it is known, holding only the points within
/// the window.
class SpeedWindow {
 public:
  explicit SpeedWindow(std::function<void(double)> speed) : speed_(std::move(speed)) {}

  void add(double time, double along) {
    points_.push_back({time, along});
    ++count_;
    give(false);
  }
  void finish() { give(true); }

 private:
  struct Timed {
    double time;
    double along;
  };
  const Timed& at(std::size_t i) const { return points_[i - first_]; }

  // Point next_'s window is known once a point past its end has come (and its neighbour after it), or at the end.
  void give(bool ended) {
    while (next_ < count_) {
      const double t = at(next_).time;
      if (!ended && !(next_ + 1 < count_ && at(count_ - 1).time > t + GpxRoute::kSpeedWindow)) return;
      while (at(low_).time < t - GpxRoute::kSpeedWindow) ++low_;
      if (high_ < next_) high_ = next_;
      while (high_ + 1 < count_ && at(high_ + 1).time <= t + GpxRoute::kSpeedWindow) ++high_;
      const std::size_t a = std::min(low_, next_ > 0 ? next_ - 1 : 0);
      const std::size_t b = std::max(high_, std::min(next_ + 1, count_ - 1));
      const double seconds = at(b).time - at(a).time;
      if (seconds > 0.0) last_ = (at(b).along - at(a).along) / seconds;
      speed_(last_);
      ++next_;
      // The next point's window starts no earlier than this one's, nor before this point.
      for (const std::size_t keep = std::min(low_, next_ - 1); first_ < keep; ++first_) points_.pop_front();
    }
  }

  std::function<void(double)> speed_;
  std::deque<Timed> points_;
  std::size_t first_ = 0;  // index of points_.front()
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::size_t low_ = 0;
  std::size_t high_ = 0;
  double last_ = 0.0;
};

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

namespace {

/// A GPX file open for one reading: refused unless it is a regular file within the size cap, opened without waiting
/// (a FIFO would block the open), closed with the object.
class GpxFile {
 public:
  explicit GpxFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
    if (fd_ < 0) throw GpxError("cannot read " + path + ": " + std::strerror(errno));
    struct stat about {};
    const bool regular = ::fstat(fd_, &about) == 0 && S_ISREG(about.st_mode);
    if (!regular) fail("cannot read " + path + ": not a file");
    if (static_cast<std::uintmax_t>(about.st_size) > GpxRoute::kMaxFileBytes)
      fail(path + " is too large for a GPX track");
    reader_.reset(xmlReaderForFd(fd_, "track.gpx", nullptr, kReaderOptions));
    if (!reader_) fail("cannot read " + path);
  }
  ~GpxFile() {
    reader_.reset();
    ::close(fd_);
  }
  GpxFile(const GpxFile&) = delete;
  GpxFile& operator=(const GpxFile&) = delete;

  GpxScan read(PointSink sink) { return GpxStream(reader_.get(), std::move(sink)).read(); }

 private:
  [[noreturn]] void fail(const std::string& why) {
    ::close(fd_);
    throw GpxError(why);
  }

  int fd_;
  Reader reader_;
};

/// The points of the list a document's route is made of, taken from what a reading collected.
GpxTrack trackOf(const GpxScan& scan, std::vector<GpxPoint>& trk, std::vector<GpxPoint>& rte) {
  GpxTrack track;
  track.points = std::move(scan.fromRoutes ? rte : trk);
  track.name = scan.name;
  return track;
}

PointSink collectInto(std::vector<GpxPoint>& trk, std::vector<GpxPoint>& rte) {
  return [&trk, &rte](bool route, const GpxPoint& p) { (route ? rte : trk).push_back(p); };
}

void checkTrack(std::size_t points, const RouteOptions& options) {
  if (points == 0) throw GpxError("the file has no track points");
  if (points == 1) throw GpxError("the track has only one point: a route needs two");
  if (!(options.steadySpeed > 0.0) || !std::isfinite(options.steadySpeed))
    throw GpxError("the steady speed must be above 0 metres per second");
}

/// A table line written piece by piece: the identifier, note and type, the positions, then the speeds.
class RowWriter {
 public:
  RowWriter(std::ostream& out, int id, const std::string& note) : out_(out) {
    out_ << id << ',' << cleanNote(note) << ",Video,";
  }
  void position(const glm::dvec3& p) {
    if (positions_++ > 0) out_ << '^';
    out_ << fixed(p.x) << '*' << fixed(p.y) << '*' << fixed(p.z);
  }
  void speed(double v) { out_ << (speeds_++ > 0 ? '^' : ',') << fixed(v); }
  void end() {
    if (speeds_ == 0) out_ << ',';
    out_ << "\r\n";
  }

 private:
  std::ostream& out_;
  std::size_t positions_ = 0;
  std::size_t speeds_ = 0;
};

}  // namespace

GpxTrack GpxRoute::parse(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw GpxError("the file is too large to be a GPX track");
  Reader reader(xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), "track.gpx", nullptr,
                                   kReaderOptions));
  if (!reader) throw GpxError("the file is not XML");
  std::vector<GpxPoint> trk;
  std::vector<GpxPoint> rte;
  const GpxScan scan = GpxStream(reader.get(), collectInto(trk, rte)).read();
  return trackOf(scan, trk, rte);
}

GpxTrack GpxRoute::parseFile(const std::string& path) {
  std::vector<GpxPoint> trk;
  std::vector<GpxPoint> rte;
  const GpxScan scan = GpxFile(path).read(collectInto(trk, rte));
  return trackOf(scan, trk, rte);
}

RouteRow GpxRoute::route(const GpxTrack& track, const RouteOptions& options) {
  checkTrack(track.points.size(), options);
  RouteWalk walk(track.points.front(), firstElevation(track.points), options);
  RouteRow row;
  std::vector<double> along;
  std::vector<double> times;
  glm::dvec3 position{};
  double at = 0.0;
  for (const GpxPoint& p : track.points) {
    if (!walk.offer(p, position, at)) continue;
    row.positions.push_back(position);
    along.push_back(at);
    times.push_back(p.time.value_or(0.0));
  }
  walk.check(track.points.size());
  row.repeats = walk.repeats;
  row.length = walk.length;
  row.lowest = walk.lowest;
  row.highest = walk.highest;
  row.timed = walk.timed();
  if (!row.timed) {
    row.speeds.assign(row.positions.size(), options.steadySpeed);
    return row;
  }
  SpeedWindow window([&row](double v) { row.speeds.push_back(v); });
  for (std::size_t i = 0; i < times.size(); ++i) window.add(times[i], along[i]);
  window.finish();
  return row;
}

std::string GpxRoute::rowText(int id, const std::string& note, const RouteRow& row) {
  std::ostringstream line;
  RowWriter writer(line, id, note);
  for (const glm::dvec3& p : row.positions) writer.position(p);
  for (double v : row.speeds) writer.speed(v);
  writer.end();
  return line.str();
}

// Three readings of the file: what it holds (and every refusal of its content), the positions, the speeds. Only
// the last point and the points within a speed window are held at any time.
RouteSummary GpxRoute::writeRowOfFile(const std::string& path, int id, const std::string& note,
                                      const std::string& fallbackNote, const RouteOptions& options, std::ostream& out,
                                      std::vector<glm::vec3>* profile) {
  std::optional<GpxPoint> first[2];
  std::optional<double> elevation[2];
  const GpxScan scan = GpxFile(path).read([&](bool route, const GpxPoint& p) {
    if (!first[route]) first[route] = p;
    if (!elevation[route] && p.elevation) elevation[route] = p.elevation;
  });
  const bool fromRoutes = scan.fromRoutes;
  const std::size_t points = fromRoutes ? scan.routePoints : scan.trackPoints;
  checkTrack(points, options);
  const GpxPoint& start = *first[fromRoutes];
  const double height = elevation[fromRoutes].value_or(0.0);

  RouteSummary summary;
  summary.name = scan.name;
  RowWriter row(out, id, !note.empty() ? note : !scan.name.empty() ? scan.name : fallbackNote);
  RouteWalk walk(start, height, options);
  glm::dvec3 position{};
  double at = 0.0;
  GpxFile(path).read([&](bool route, const GpxPoint& p) {
    if (route != fromRoutes || !walk.offer(p, position, at)) return;
    row.position(position);
    if (profile) profile->emplace_back(position);
  });
  walk.check(points);
  summary.points = walk.kept;
  summary.repeats = walk.repeats;
  summary.length = walk.length;
  summary.lowest = walk.lowest;
  summary.highest = walk.highest;
  summary.timed = walk.timed();

  std::size_t given = 0;
  double previousAlong = 0.0;
  double previousSpeed = 0.0;
  std::deque<double> waiting;  // the distances of the points whose speed is still to come
  const auto speed = [&](double v) {
    row.speed(v);
    const double along = waiting.front();
    waiting.pop_front();
    if (given == 0) summary.firstSpeed = v;
    if (given > 0 && previousSpeed > 0.0) summary.filmedSeconds += (along - previousAlong) / previousSpeed;
    previousAlong = along;
    previousSpeed = v;
    ++given;
  };
  if (!summary.timed) {
    for (; given < walk.kept; ++given) row.speed(options.steadySpeed);
    summary.firstSpeed = options.steadySpeed;
    summary.filmedSeconds = walk.length / options.steadySpeed;
  } else {
    RouteWalk again(start, height, options);
    SpeedWindow window(speed);
    GpxFile(path).read([&](bool route, const GpxPoint& p) {
      if (route != fromRoutes || !again.offer(p, position, at)) return;
      waiting.push_back(at);
      window.add(*p.time, at);
    });
    window.finish();
  }
  if (given != walk.kept) throw GpxError(path + " changed while it was read");
  row.end();
  return summary;
}
