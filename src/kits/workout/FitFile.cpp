/*
 * Encodes a workout as a FIT activity file, in memory or on disk. planOf first settles laps,
 * totals, times and note size; encode then runs messages twice over the same plan, once into a
 * counting Sink because the header must state the data size, and once into the real one. In the
 * stream each definition comes before the data messages that use its local number, and those
 * messages carry no field names or sizes. The order and width of the writes must therefore match
 * the field list given to define exactly.
 */
#include "kits/workout/FitFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "kits/workout/LapTotals.h"
#include "kits/workout/PartFile.h"

namespace {

// Base types of the format.
enum Base : std::uint8_t {
  kEnum = 0x00,
  kUint8 = 0x02,
  kString = 0x07,
  kByte = 0x0D,
  kUint16 = 0x84,
  kUint32 = 0x86,
  kUint32z = 0x8C,
};

// Global message numbers, and the local numbers this file gives them.
enum Global : std::uint16_t {
  kFileId = 0,
  kSession = 18,
  kLap = 19,
  kRecord = 20,
  kEvent = 21,
  kActivity = 34,
  kFieldDescription = 206,
  kDeveloperDataId = 207,
};
// A local number shares the message's first byte with the header flags and has only its low four
// bits, so values must stay below 16.
enum Local : std::uint8_t {
  kLocalFileId,
  kLocalDeveloper,
  kLocalFieldDescription,
  kLocalEvent,
  kLocalRecord,
  kLocalLap,
  kLocalSession,
  kLocalActivity,
};

constexpr std::uint8_t kDefinitionHeader = 0x40;
constexpr std::uint8_t kDeveloperFlag = 0x20;
constexpr std::uint8_t kHeaderSize = 14;
// Where this file's developer field comes from: the lap note.
constexpr std::uint8_t kApplicationId[16] = {0x72, 0x69, 0x64, 0x65, 0x73, 0x63, 0x65, 0x6e,
                                             0x65, 0x2d, 0x6c, 0x61, 0x70, 0x73, 0x00, 0x01};
constexpr const char* kNoteFieldName = "lap_note";
constexpr std::size_t kNoteFieldNameSize = 16;

// One entry of a definition: field number, size in bytes and base type. For developer fields
// `base` is not written; define puts the developer's index there.
struct Field {
  std::uint8_t number;
  std::uint8_t size;
  std::uint8_t base;
};

// Where the bytes go: counted only (to learn the data's size first), kept in memory, or written to a file through
// a small buffer. Every byte goes through the CRC.
class Sink {
 public:
  Sink() = default;
  // The string or file is borrowed: Sink neither closes the file nor flushes when it is destroyed,
  // so a file's user must call flush at the end.
  explicit Sink(std::string* memory) : memory_(memory) {}
  explicit Sink(std::FILE* file) : file_(file) { buffer_.reserve(kBuffer); }

  void put(const void* data, std::size_t size) {
    count_ += size;
    crc_ = FitFile::crc(crc_, data, size);
    const char* bytes = static_cast<const char*>(data);
    if (memory_) memory_->append(bytes, size);
    if (!file_) return;
    // Bytes are counted and summed before they reach the disk, so count and crc also include what
    // still waits in the buffer.
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    if (buffer_.size() >= kBuffer) flush();
  }
  void u8(std::uint8_t v) { put(&v, 1); }
  void u16(std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    put(b, 2);
  }
  void u32(std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    put(b, 4);
  }
  // The text in `size` bytes, cut or padded with zeros; the last byte is always a zero.
  void text(const std::string& value, std::size_t size) {
    // `size` must be at least 1, or size - 1 would wrap around. With size 4, "abcdef" becomes
    // "abc" and a zero, and "a" becomes "a" and three zeros.
    std::string padded = value.substr(0, size - 1);
    padded.resize(size, '\0');
    put(padded.data(), size);
  }
  bool flush() {
    // A short write sets failed_ for good, so the last flush also reports a failure from an
    // earlier one. The buffer is cleared either way.
    if (file_ && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
      failed_ = true;
    buffer_.clear();
    return !failed_;
  }
  std::size_t count() const { return count_; }
  std::uint16_t crc() const { return crc_; }

 private:
  static constexpr std::size_t kBuffer = 64 * 1024;
  std::string* memory_ = nullptr;
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  std::size_t count_ = 0;
  std::uint16_t crc_ = 0;
  bool failed_ = false;
};

// Writes a definition message: the layout that the following data messages with this local number
// keep until it is defined again. With developer fields the header gains a flag and a second list
// follows; the lap definition with notes starts with 0x40 | 0x20 | 5 = 0x65.
void define(Sink& out, Local local, Global global, const std::vector<Field>& fields,
            const std::vector<Field>& developerFields = {}) {
  out.u8(kDefinitionHeader | (developerFields.empty() ? 0 : kDeveloperFlag) | local);
  out.u8(0);  // reserved
  out.u8(0);  // little-endian
  out.u16(global);
  out.u8(static_cast<std::uint8_t>(fields.size()));
  for (const Field& f : fields) {
    out.u8(f.number);
    out.u8(f.size);
    out.u8(f.base);
  }
  if (developerFields.empty()) return;
  out.u8(static_cast<std::uint8_t>(developerFields.size()));
  for (const Field& f : developerFields) {
    out.u8(f.number);
    out.u8(f.size);
    out.u8(0);  // the developer's index
  }
}

// A value scaled into a field of `bits`, its invalid value (all ones) when it is none (negative).
std::uint32_t scaled(double value, double scale, int bits) {
  // The largest value stops one short of all ones, so a value that is too big is held at the limit
  // and not read as missing. At scale 1000 in 16 bits, 3.2 gives 3200 and 70 gives 65534.
  const double most = bits == 32 ? 4294967294.0 : bits == 16 ? 65534.0 : 254.0;
  const std::uint32_t invalid = bits == 32 ? 0xFFFFFFFFu : bits == 16 ? 0xFFFFu : 0xFFu;
  if (!std::isfinite(value) || value < 0) return invalid;
  return static_cast<std::uint32_t>(std::min(std::round(value * scale), most));
}

// Seconds since the format's own epoch. Earlier times become 0, and the upper limit keeps clear of
// the all-ones invalid value.
std::uint32_t fitTime(std::time_t time) {
  const std::int64_t t = static_cast<std::int64_t>(time) - FitFile::kEpochOffset;
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(t, 0, 0xFFFFFFFEll));
}

struct Sport {
  std::uint8_t sport;
  std::uint8_t subSport;
};

Sport sportOf(const std::string& sport) {
  if (sport == "Running") return {FitFile::kSportRunning, FitFile::kSubSportTreadmill};
  if (sport == "Other") return {FitFile::kSportRowing, FitFile::kSubSportIndoorRowing};
  // Every other sport name, an empty one included, is written as indoor cycling.
  return {FitFile::kSportCycling, FitFile::kSubSportIndoorCycling};
}

// The note cut to at most `most` bytes at the start of a character.
std::string cutNote(const std::string& note, std::size_t most) {
  if (note.size() <= most) return note;
  // UTF-8 continuation bytes look like 10xxxxxx, so the loop backs up until the cut falls before a
  // lead byte. A note of "ab" and a three-byte character, cut to 4 bytes, keeps only "ab".
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(note[end]) & 0xC0) == 0x80) --end;
  return note.substr(0, end);
}

// What the file says of a workout: its laps, their whole, the sport and the times.
struct Plan {
  std::vector<LapTotals> laps;
  LapTotals whole;
  Sport sport;
  std::time_t start = 0;
  std::time_t end = 0;
  // Bytes of the note field (its zero included); 0 when no lap has a note.
  std::size_t noteSize = 0;
};

// Gathers what more than one message needs, so that laps, session and activity agree and both
// passes of encode write the same bytes.
Plan planOf(const WorkoutSnapshot& w, std::time_t start) {
  Plan p;
  p.laps = LapTotals::of(w);
  p.whole = LapTotals::whole(p.laps);
  p.sport = sportOf(w.sport);
  p.start = start;
  const int lastPoint = w.points.empty() ? 0 : w.points.back().second;
  // The end is the later of the laps' total and the last track point, so no record is stamped
  // after the stop event. With laps of 599.6 s and a last point at 602, the workout ends at 602.
  p.end = start + std::max(static_cast<long>(std::lround(p.whole.seconds)), static_cast<long>(lastPoint));
  for (LapTotals& lap : p.laps) {
    lap.note = cutNote(lap.note, FitFile::kLongestNote);
    // One size serves all laps, since they share one definition: the longest note plus its zero.
    // It is written as a single byte, so kLongestNote must not exceed 254.
    if (!lap.note.empty()) p.noteSize = std::max(p.noteSize, lap.note.size() + 1);
  }
  return p;
}

void fileId(Sink& out, const Plan& p) {
  define(out, kLocalFileId, kFileId,
         {{0, 1, kEnum}, {1, 2, kUint16}, {2, 2, kUint16}, {3, 4, kUint32z}, {4, 4, kUint32}});
  // A data message starts with the bare local number, without the definition flag.
  out.u8(kLocalFileId);
  out.u8(4);      // an activity file
  out.u16(255);   // made by a development build, no maker's number
  out.u16(0);
  // The serial number's type takes 0 as its invalid value, so it has to be something else.
  out.u32(1);
  out.u32(fitTime(p.end));
}

// The developer field the lap notes are written in, described as the format asks.
void noteField(Sink& out) {
  define(out, kLocalDeveloper, kDeveloperDataId, {{1, 16, kByte}, {3, 1, kUint8}});
  out.u8(kLocalDeveloper);
  out.put(kApplicationId, sizeof kApplicationId);
  out.u8(0);
  define(out, kLocalFieldDescription, kFieldDescription,
         {{0, 1, kUint8}, {1, 1, kUint8}, {2, 1, kUint8}, {3, kNoteFieldNameSize, kString}, {14, 2, kUint16}});
  out.u8(kLocalFieldDescription);
  out.u8(0);
  out.u8(0);
  out.u8(kString);
  out.text(kNoteFieldName, kNoteFieldNameSize);
  // Ties the field to lap messages.
  out.u16(kLap);
}

// Relies on messages having defined the event layout already; both the start and the stop use it.
void timerEvent(Sink& out, std::time_t at, std::uint8_t type) {
  out.u8(kLocalEvent);
  out.u32(fitTime(at));
  out.u8(0);  // the timer
  out.u8(type);
}

void records(Sink& out, const WorkoutSnapshot& w, std::time_t start) {
  define(out, kLocalRecord, kRecord,
         {{253, 4, kUint32}, {5, 4, kUint32}, {6, 2, kUint16}, {4, 1, kUint8}, {3, 1, kUint8}});
  for (const TrackPoint& point : w.points) {
    out.u8(kLocalRecord);
    out.u32(fitTime(start + point.second));
    out.u32(scaled(point.metres, 100, 32));
    out.u16(static_cast<std::uint16_t>(scaled(point.metresPerSecond, 1000, 16)));
    // A missing cadence or heart rate has its own marker in TrackPoint and becomes 0xFF, the
    // invalid value of a one-byte field.
    out.u8(point.cadence == TrackPoint::kNoCadence ? 0xFF : point.cadence);
    out.u8(point.heart == TrackPoint::kNoHeart ? 0xFF : point.heart);
  }
}

// The totals both a lap and the session carry, in the order of their fields.
void totals(Sink& out, const LapTotals& t) {
  out.u32(scaled(t.seconds, 1000, 32));  // elapsed
  out.u32(scaled(t.seconds, 1000, 32));  // timer
  out.u32(scaled(t.metres, 100, 32));
  out.u16(static_cast<std::uint16_t>(scaled(t.calories, 1, 16)));
  // The average speed comes from the totals: 1000 m in 300 s is written as 3333. Without any time,
  // -1 makes it invalid and avoids dividing by zero.
  out.u16(static_cast<std::uint16_t>(scaled(t.seconds > 0 ? t.metres / t.seconds : -1, 1000, 16)));
  out.u16(static_cast<std::uint16_t>(scaled(t.maxSpeed, 1000, 16)));
  // A heart rate of 0 means none was measured, so it is written as invalid and not as a zero
  // pulse.
  out.u8(static_cast<std::uint8_t>(scaled(t.averageHeart > 0 ? t.averageHeart : -1, 1, 8)));
  out.u8(static_cast<std::uint8_t>(scaled(t.maxHeart > 0 ? t.maxHeart : -1, 1, 8)));
  out.u8(static_cast<std::uint8_t>(scaled(t.averageCadence, 1, 8)));
}

void laps(Sink& out, const Plan& p) {
  std::vector<Field> developer;
  // The developer field is declared only when some lap has a note, the same condition under which
  // messages writes its description.
  if (p.noteSize > 0) developer.push_back({0, static_cast<std::uint8_t>(p.noteSize), 0});
  define(out, kLocalLap, kLap,
         {{254, 2, kUint16}, {253, 4, kUint32}, {0, 1, kEnum}, {1, 1, kEnum}, {2, 4, kUint32}, {7, 4, kUint32},
          {8, 4, kUint32}, {9, 4, kUint32}, {11, 2, kUint16}, {13, 2, kUint16}, {14, 2, kUint16}, {15, 1, kUint8},
          {16, 1, kUint8}, {17, 1, kUint8}, {25, 1, kEnum}, {39, 1, kEnum}},
         developer);
  for (std::size_t k = 0; k < p.laps.size(); ++k) {
    const LapTotals& lap = p.laps[k];
    out.u8(kLocalLap);
    out.u16(static_cast<std::uint16_t>(k));
    // A lap message is stamped with the lap's end, its start plus the rounded duration: a lap from
    // second 60 lasting 90.4 s ends at 150.
    out.u32(fitTime(p.start + lap.startSecond + static_cast<long>(std::lround(lap.seconds))));
    out.u8(9);  // a lap
    out.u8(1);  // stopped
    out.u32(fitTime(p.start + lap.startSecond));
    totals(out, lap);
    out.u8(p.sport.sport);
    out.u8(p.sport.subSport);
    // A lap without a note still writes the field, all zeros, because every lap message must have
    // the defined length.
    if (p.noteSize > 0) out.text(lap.note, p.noteSize);
  }
}

void session(Sink& out, const Plan& p) {
  define(out, kLocalSession, kSession,
         {{254, 2, kUint16}, {253, 4, kUint32}, {0, 1, kEnum}, {1, 1, kEnum}, {2, 4, kUint32}, {7, 4, kUint32},
          {8, 4, kUint32}, {9, 4, kUint32}, {11, 2, kUint16}, {14, 2, kUint16}, {15, 2, kUint16}, {16, 1, kUint8},
          {17, 1, kUint8}, {18, 1, kUint8}, {5, 1, kEnum}, {6, 1, kEnum}, {25, 2, kUint16}, {26, 2, kUint16},
          {28, 1, kEnum}});
  out.u8(kLocalSession);
  out.u16(0);
  out.u32(fitTime(p.end));
  out.u8(8);  // a session
  out.u8(1);  // stopped
  out.u32(fitTime(p.start));
  // The whole workout's totals, in the same layout as the lap's.
  totals(out, p.whole);
  out.u8(p.sport.sport);
  out.u8(p.sport.subSport);
  out.u16(0);
  // Together with the first lap index of 0 above, this makes the session cover every lap.
  out.u16(static_cast<std::uint16_t>(p.laps.size()));
  out.u8(0);  // ended with the activity
}

// Seconds the local time zone is ahead of UTC at the moment `at`, summer time included; 3600 for
// UTC+1.
std::int64_t utcOffset(std::time_t at) {
  std::tm local{};
  localtime_r(&at, &local);
  return local.tm_gmtoff;
}

void activity(Sink& out, const Plan& p) {
  define(out, kLocalActivity, kActivity,
         {{253, 4, kUint32}, {0, 4, kUint32}, {1, 2, kUint16}, {2, 1, kEnum}, {3, 1, kEnum}, {4, 1, kEnum},
          {5, 4, kUint32}});
  out.u8(kLocalActivity);
  out.u32(fitTime(p.end));
  out.u32(scaled(p.whole.seconds, 1000, 32));
  out.u16(1);
  out.u8(0);   // manual
  out.u8(26);  // the activity
  out.u8(1);   // stopped
  // The format takes local time as a second timestamp, shifted by the offset; its difference from
  // the UTC stamp gives the reader the time zone.
  out.u32(fitTime(p.end + utcOffset(p.end)));
}

// Runs once for counting and once for output, so what it writes may depend only on its arguments.
// The file id has to be the first message.
void messages(Sink& out, const WorkoutSnapshot& w, const Plan& p) {
  fileId(out, p);
  if (p.noteSize > 0) noteField(out);
  define(out, kLocalEvent, kEvent, {{253, 4, kUint32}, {0, 1, kEnum}, {1, 1, kEnum}});
  timerEvent(out, p.start, 0);  // start
  records(out, w, p.start);
  timerEvent(out, p.end, 4);  // stop all
  laps(out, p);
  session(out, p);
  activity(out, p);
}

// The whole file into `out`: the header with the data's size (learnt by counting first), the messages, the CRC.
void encode(Sink& out, const WorkoutSnapshot& w, std::time_t start) {
  const Plan p = planOf(w, start);
  Sink counter;
  messages(counter, w, p);
  std::uint8_t header[kHeaderSize] = {kHeaderSize, FitFile::kProtocolVersion};
  header[2] = static_cast<std::uint8_t>(FitFile::kProfileVersion);
  header[3] = static_cast<std::uint8_t>(FitFile::kProfileVersion >> 8);
  // Counts the messages alone; the header and the closing CRC are not part of the data size.
  const auto size = static_cast<std::uint32_t>(counter.count());
  // Lowest byte first: 300 is stored as 0x2C, 0x01, 0, 0.
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  header[8] = '.';
  header[9] = 'F';
  header[10] = 'I';
  header[11] = 'T';
  // Covers the twelve bytes before it, apart from the file's own CRC.
  const std::uint16_t headerCrc = FitFile::crc(0, header, 12);
  header[12] = static_cast<std::uint8_t>(headerCrc);
  header[13] = static_cast<std::uint8_t>(headerCrc >> 8);
  out.put(header, sizeof header);
  messages(out, w, p);
  // The sink's CRC runs over everything put so far, header included, so `out` must be unused when
  // encode starts. The argument is read before its own bytes are added.
  out.u16(out.crc());
}

}  // namespace

// Works through each byte in two halves, low four bits first, with a table of 16 entries. Start
// with 0 and pass the result back in to continue: data fed in pieces gives the same value as in
// one go.
std::uint16_t FitFile::crc(std::uint16_t crc, const void* data, std::size_t size) {
  static constexpr std::uint16_t kTable[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
                                               0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    std::uint16_t tmp = kTable[crc & 0xF];
    crc = (crc >> 4) & 0x0FFF;
    crc = crc ^ tmp ^ kTable[bytes[i] & 0xF];
    tmp = kTable[crc & 0xF];
    crc = (crc >> 4) & 0x0FFF;
    crc = crc ^ tmp ^ kTable[(bytes[i] >> 4) & 0xF];
  }
  return crc;
}

std::string FitFile::bytes(const WorkoutSnapshot& workout, std::time_t start) {
  std::string out;
  Sink sink(&out);
  encode(sink, workout, start);
  return out;
}

std::string FitFile::write(const WorkoutSnapshot& workout, std::time_t start, const std::filesystem::path& file) {
  return PartFile::write(file, [&](const std::filesystem::path& part) {
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) return false;
    Sink sink(out);
    encode(sink, workout, start);
    // Must come before fclose, as the last part of the file may still be in the sink's buffer.
    const bool written = sink.flush();
    // fclose stands first so that the file is closed even after a failed write; its own result
    // counts too, since buffered data can still fail to reach the disk there.
    return std::fclose(out) == 0 && written;
  });
}
