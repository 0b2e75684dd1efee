/*
 * Turns a workout into a TCX document, in memory or straight into a file, and converts between
 * local time texts and time_t. Both outputs run the same sequence: activities opens the document,
 * lap writes each entry of LapTotals::of, and trackPoint writes the points in that lap's index
 * range. All of them write through one XmlWriter, whose remembered failure lets them skip error
 * checks until the end. Start and end calls must pair up, since each end closes the innermost open
 * element.
 */
#include "kits/workout/TcxFile.h"

#include <libxml/xmlwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>
#include <cstdio>

#include "bridge/TextFormat.h"
#include "kits/workout/LapTotals.h"
#include "kits/workout/PartFile.h"

namespace {

// libxml2's writer with the first failure remembered: every call after one does nothing. It writes into memory, or
// straight into a file through libxml2's own small output buffer, so a long workout's document is never whole in
// memory.
class XmlWriter {
 public:
  XmlWriter() : buffer_(xmlBufferCreate()), writer_(buffer_ ? xmlNewTextWriterMemory(buffer_, 0) : nullptr) {
    setUp();
  }
  explicit XmlWriter(const std::filesystem::path& file)
      : buffer_(nullptr), writer_(xmlNewTextWriterFilename(file.c_str(), 0)) {
    setUp();
  }
  ~XmlWriter() {
    // The writer is freed first because it may still flush into the buffer.
    if (writer_) xmlFreeTextWriter(writer_);
    if (buffer_) xmlBufferFree(buffer_);
  }
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;

  void startDocument() {
    if (ok_) check(xmlTextWriterStartDocument(writer_, nullptr, "UTF-8", nullptr));
  }
  void start(const char* name) {
    if (ok_) check(xmlTextWriterStartElement(writer_, BAD_CAST name));
  }
  void startInNamespace(const char* prefix, const char* name) {
    // The null URI writes the prefix without declaring it, so an enclosing element must bind it;
    // activities does that on the root.
    if (ok_) check(xmlTextWriterStartElementNS(writer_, BAD_CAST prefix, BAD_CAST name, nullptr));
  }
  void attribute(const char* name, const std::string& value) {
    if (ok_) check(xmlTextWriterWriteAttribute(writer_, BAD_CAST name, BAD_CAST value.c_str()));
  }
  void element(const char* name, const std::string& value) {
    if (ok_) check(xmlTextWriterWriteElement(writer_, BAD_CAST name, BAD_CAST value.c_str()));
  }
  void elementInNamespace(const char* prefix, const char* name, const std::string& value) {
    if (ok_) check(xmlTextWriterWriteElementNS(writer_, BAD_CAST prefix, BAD_CAST name, nullptr, BAD_CAST value.c_str()));
  }
  void end() {
    if (ok_) check(xmlTextWriterEndElement(writer_));
  }
  /// Ends the document; false when a call failed.
  bool finish() {
    if (ok_) check(xmlTextWriterEndDocument(writer_));
    // text() reads buffer_ directly, so whatever the writer still holds has to reach it first.
    if (ok_) check(xmlTextWriterFlush(writer_));
    return ok_;
  }
  /// The document written into memory; empty when a call failed.
  std::string text() const {
    if (!ok_ || !buffer_) return {};
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
                       static_cast<std::size_t>(xmlBufferLength(buffer_)));
  }
  /// Closes a file's writer, which writes what it still holds; false when a call or that write failed.
  bool close() {
    if (!writer_) return false;
    xmlFreeTextWriter(writer_);
    // Cleared so that the destructor does not free the writer a second time.
    writer_ = nullptr;
    return ok_;
  }

 private:
  void setUp() {
    // A writer that could not be created leaves ok_ false, which turns all later writing calls
    // into no-ops.
    ok_ = writer_ != nullptr;
    if (!ok_) return;
    check(xmlTextWriterSetIndent(writer_, 1));
    check(xmlTextWriterSetIndentString(writer_, BAD_CAST " "));
  }
  // libxml2 returns a negative number on error and otherwise a count, so 0 is a success. Once
  // false, ok_ stays false.
  void check(int rc) { ok_ = ok_ && rc >= 0; }

  // Declared before writer_ because members are initialised in this order and the memory
  // constructor builds the writer from the buffer.
  xmlBufferPtr buffer_;
  xmlTextWriterPtr writer_;
  bool ok_ = false;
};

// The shortest fixed-point text of `value` with at most `decimals` places; no locale.
std::string fixed(double value, int decimals) {
  std::array<char, 64> text;
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  // A value whose digits do not fit the array is written as "0".
  if (ec != std::errc()) return "0";
  std::string out(text.data(), end);
  // With 0 decimals there is no point, and the trimming below would turn "100" into "1".
  if (out.find('.') == std::string::npos) return out;
  while (out.back() == '0') out.pop_back();
  // "100.0" has lost its zero by now and drops the bare point too, giving "100"; "12.50" stops at
  // "12.5".
  if (out.back() == '.') out.pop_back();
  return out;
}

std::string utcText(std::time_t time) {
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

void heartRate(XmlWriter& xml, const char* name, int bpm) {
  xml.start(name);
  xml.element("Value", std::to_string(bpm));
  xml.end();
}

void trackPoint(XmlWriter& xml, const TrackPoint& p, std::time_t start) {
  xml.start("Trackpoint");
  // Point times are offsets added to the start, so a clock change during the workout cannot shift
  // them: second 75 of a 10:00:00Z start is 10:01:15Z.
  xml.element("Time", utcText(start + p.second));
  // A negative distance or speed means none was measured; the element is left out, while a real 0
  // is written.
  if (p.metres >= 0) xml.element("DistanceMeters", fixed(p.metres, 1));
  if (p.heart != TrackPoint::kNoHeart) heartRate(xml, "HeartRateBpm", p.heart);
  if (p.cadence != TrackPoint::kNoCadence) xml.element("Cadence", std::to_string(p.cadence));
  if (p.metresPerSecond >= 0) {
    xml.start("Extensions");
    xml.startInNamespace("ns3", "TPX");
    xml.elementInNamespace("ns3", "Speed", fixed(p.metresPerSecond, 3));
    xml.end();
    xml.end();
  }
  xml.end();
}

// Schema order: totals, intensity, cadence, trigger, track, notes, extensions.
void lap(XmlWriter& xml, const WorkoutSnapshot& w, const LapTotals& t, std::time_t start) {
  xml.start("Lap");
  xml.attribute("StartTime", utcText(start + t.startSecond));
  xml.element("TotalTimeSeconds", fixed(t.seconds, 0));
  xml.element("DistanceMeters", fixed(t.metres, 1));
  if (t.maxSpeed >= 0) xml.element("MaximumSpeed", fixed(t.maxSpeed, 3));
  xml.element("Calories", std::to_string(t.calories));
  // Here 0 stands for no heart rate, unlike speed and cadence, where 0 is a reading and -1 means
  // none.
  if (t.averageHeart > 0) heartRate(xml, "AverageHeartRateBpm", t.averageHeart);
  if (t.maxHeart > 0) heartRate(xml, "MaximumHeartRateBpm", t.maxHeart);
  xml.element("Intensity", "Active");
  if (t.averageCadence >= 0) xml.element("Cadence", std::to_string(t.averageCadence));
  xml.element("TriggerMethod", "Manual");
  // The range is half-open, so equal indexes mean a lap without points, which gets no Track
  // element.
  if (t.endPoint > t.firstPoint) {
    xml.start("Track");
    for (std::size_t i = t.firstPoint; i < t.endPoint; ++i) trackPoint(xml, w.points[i], start);
    xml.end();
  }
  if (!t.note.empty()) xml.element("Notes", t.note);
  // Guards the division for the average: 1000 metres in 300 seconds gives 3.333, a lap of no
  // length gives no element.
  if (t.seconds > 0) {
    xml.start("Extensions");
    xml.startInNamespace("ns3", "LX");
    xml.elementInNamespace("ns3", "AvgSpeed", fixed(t.metres / t.seconds, 3));
    xml.end();
    xml.end();
  }
  xml.end();
}

void activities(XmlWriter& xml, const WorkoutSnapshot& workout, std::time_t start) {
  xml.startDocument();
  xml.start("TrainingCenterDatabase");
  // Attributes have to be written before the first child, while the start tag is still open.
  xml.attribute("xmlns", TcxFile::kNamespace);
  xml.attribute("xmlns:ns3", TcxFile::kExtensionNamespace);
  xml.start("Activities");
  xml.start("Activity");
  xml.attribute("Sport", workout.sport);
  xml.element("Id", utcText(start));
  for (const LapTotals& t : LapTotals::of(workout)) lap(xml, workout, t, start);
  if (!workout.scene.empty()) xml.element("Notes", workout.scene);
  xml.end();
  xml.end();
  xml.end();
}

}  // namespace

std::string TcxFile::document(const WorkoutSnapshot& workout, std::time_t start) {
  XmlWriter xml;
  activities(xml, workout, start);
  // The result can be ignored because text() checks the same flag and returns an empty string
  // after a failure.
  xml.finish();
  return xml.text();
}

std::string TcxFile::write(const WorkoutSnapshot& workout, std::time_t start, const std::filesystem::path& file) {
  return PartFile::write(file, [&](const std::filesystem::path& part) {
    XmlWriter xml(part);
    activities(xml, workout, start);
    const bool finished = xml.finish();
    // close() stands first so that it runs whatever finish() returned, and the file is closed
    // before PartFile renames or removes it.
    return xml.close() && finished;
  });
}

std::optional<std::time_t> TcxFile::parseLocalTime(const std::string& text) {
  std::tm local{};
  int consumed = 0;
  // %n is not counted among the six conversions. It stores how many characters were read, so
  // "2026-12-29 10:00:00" gives 19 and one more character at the end makes the text no time.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &local.tm_year, &local.tm_mon, &local.tm_mday,
                  &local.tm_hour, &local.tm_min, &local.tm_sec, &consumed) != 6 ||
      static_cast<std::size_t>(consumed) != text.size())
    return std::nullopt;
  if (local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 ||
      local.tm_min > 59 || local.tm_sec > 60)
    return std::nullopt;
  // std::tm counts years from 1900 and months from 0, so December 2026 becomes 126 and 11. The
  // range checks above use the written numbers and must come before this.
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  // Lets mktime decide whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  const std::time_t time = std::mktime(&local);
  if (time == static_cast<std::time_t>(-1)) return std::nullopt;
  return time;
}

// Uses the layout parseLocalTime reads, so its text can be parsed again.
std::string TcxFile::localTimeText(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}
