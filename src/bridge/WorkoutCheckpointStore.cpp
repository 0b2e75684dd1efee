#include "bridge/WorkoutCheckpointStore.h"

#include <cmath>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/RecordCheck.h"
#include "platform/core/Log.h"

namespace {

using Json = nlohmann::ordered_json;

// AUTOINCREMENT keeps ids growing in the order workouts began, never reused. A point's second is unique within its
// checkpoint; its values are the TrackPoint's, sentinels included.
constexpr const char* kTables =
    "CREATE TABLE IF NOT EXISTS workout_checkpoint ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  format INTEGER NOT NULL,"
    "  set_aside INTEGER NOT NULL DEFAULT 0,"
    "  account_id TEXT NOT NULL,"
    "  content TEXT NOT NULL"
    ");"
    "CREATE TABLE IF NOT EXISTS workout_checkpoint_point ("
    "  checkpoint_id INTEGER NOT NULL REFERENCES workout_checkpoint(id) ON DELETE CASCADE,"
    "  second INTEGER NOT NULL,"
    "  metres REAL NOT NULL,"
    "  speed REAL NOT NULL,"
    "  cadence INTEGER NOT NULL,"
    "  heart INTEGER NOT NULL,"
    "  PRIMARY KEY (checkpoint_id, second)"
    ") WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS workout_checkpoint_sample ("
    "  checkpoint_id INTEGER NOT NULL REFERENCES workout_checkpoint(id) ON DELETE CASCADE,"
    "  list INTEGER NOT NULL,"
    "  position INTEGER NOT NULL,"
    "  value TEXT NOT NULL,"
    "  PRIMARY KEY (checkpoint_id, position, list)"
    ") WITHOUT ROWID;";

// The sample lists of a record, in the order of their `list` number in the table.
std::string SportRecord::*const kLists[3] = {&SportRecord::paceList, &SportRecord::rpmList, &SportRecord::heartList};
constexpr const char* kListNames[3] = {"paceList", "rpmList", "heartList"};

// The entries of a list's text; `atLeastOne` for the text after a separator, which holds one even when empty.
std::vector<std::string_view> entriesOf(std::string_view text, bool atLeastOne) {
  std::vector<std::string_view> entries;
  if (text.empty() && !atLeastOne) return entries;
  std::size_t from = 0;
  for (std::size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', from)) {
    entries.push_back(text.substr(from, comma - from));
    from = comma + 1;
  }
  entries.push_back(text.substr(from));
  return entries;
}

Json lapsOf(const std::vector<WorkoutLap>& laps) {
  Json out = Json::array();
  for (const WorkoutLap& lap : laps) out.push_back({{"startSecond", lap.startSecond}, {"note", lap.note}});
  return out;
}

// The laps of a checkpoint's content: none when it has none (one of an earlier build); false when they are damaged.
bool readLaps(const Json& content, std::vector<WorkoutLap>& laps, std::string& problem) {
  const auto it = content.find("laps");
  if (it == content.end()) return true;
  problem = "damaged laps";
  if (!it->is_array()) return false;
  for (const Json& lap : *it) {
    if (!lap.is_object() || !lap.contains("startSecond") || !lap["startSecond"].is_number_integer() ||
        !lap.contains("note") || !lap["note"].is_string())
      return false;
    const auto second = lap["startSecond"].get<std::int64_t>();
    if (second < 0 || second > RecordCheck::kMaxSeconds || (!laps.empty() && second <= laps.back().startSecond))
      return false;
    laps.push_back({static_cast<std::int32_t>(second), lap["note"].get<std::string>()});
  }
  problem.clear();
  return true;
}

// The row's content: all but the sample lists, which are rows of their own.
Json contentOf(const WorkoutSnapshot& s) {
  const SportRecord& r = s.record;
  return Json{{"scene", s.scene},
              {"sport", s.sport},
              {"endTime", s.endTime},
              {"kept", s.kept},
              {"record",
               {{"startTime", r.startTime},
                {"sumMileage", r.sumMileage},
                {"sumCalorie", r.sumCalorie},
                {"deviceType", r.deviceType},
                {"sumDuration", r.sumDuration},
                {"turns", r.turns},
                {"maxHeart", r.maxHeart}}},
              {"laps", lapsOf(s.laps)}};
}

// A text field of `object`, or why it is missing.
bool readText(const Json& object, const char* key, std::string& out, std::string& problem) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) {
    problem = std::string("no text \"") + key + "\"";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// The snapshot a checkpoint's content describes; `problem` says what is damaged when it describes none. The
// content of format 1 holds the sample lists; that of format 2 does not (they are rows).
std::optional<WorkoutSnapshot> snapshotOf(const std::string& accountId, const std::string& text, bool withLists,
                                          std::string& problem) {
  const Json content = Json::parse(text, nullptr, false);
  if (!content.is_object()) {
    problem = "its content is not a JSON object";
    return std::nullopt;
  }
  WorkoutSnapshot s;
  s.accountId = accountId;
  const auto record = content.find("record");
  const auto kept = content.find("kept");
  if (record == content.end() || !record->is_object() || kept == content.end() || !kept->is_boolean()) {
    problem = "no record or keep rule";
    return std::nullopt;
  }
  s.kept = kept->get<bool>();
  SportRecord& r = s.record;
  const bool texts = readText(content, "scene", s.scene, problem) && readText(content, "sport", s.sport, problem) &&
                     readText(content, "endTime", s.endTime, problem) &&
                     readText(*record, "startTime", r.startTime, problem) &&
                     readText(*record, "sumMileage", r.sumMileage, problem) &&
                     readText(*record, "sumCalorie", r.sumCalorie, problem) &&
                     readText(*record, "deviceType", r.deviceType, problem) &&
                     readText(*record, "sumDuration", r.sumDuration, problem) &&
                     readText(*record, "turns", r.turns, problem);
  if (!texts) return std::nullopt;
  for (int list = 0; withLists && list < 3; ++list)
    if (!readText(*record, kListNames[list], r.*kLists[list], problem)) return std::nullopt;
  const auto maxHeart = record->find("maxHeart");
  if (maxHeart == record->end() || !maxHeart->is_number_integer()) {
    problem = "no whole number \"maxHeart\"";
    return std::nullopt;
  }
  const auto heart = maxHeart->get<std::int64_t>();
  if (heart < 0 || heart > RecordCheck::kMaxHeart) {
    problem = "a maximum heart rate of " + std::to_string(heart);
    return std::nullopt;
  }
  r.maxHeart = static_cast<int>(heart);
  problem = RecordCheck::problemOf(r);
  if (problem.empty() && !RecordCheck::isDateTime(s.endTime)) problem = "an end time that is no time";
  if (!problem.empty() || !readLaps(content, s.laps, problem)) return std::nullopt;
  return s;
}

// Past these a track point is none a machine can report: a day at full speed, and the speed of a fast car.
constexpr double kMostMetres = 1e8;
constexpr double kMostMetresPerSecond = 100;

bool sane(double value, double most) { return std::isfinite(value) && value >= TrackPoint::kNone && value <= most; }

}  // namespace

// The tables are made here, as the record store makes its own: the store file knows no workout of its own. The
// file's page cache is kept small: checkpoints only append at the ends of their tables, and a day-long workout's
// file would otherwise stay in memory as it grows (SQLite's default cache is 2 MiB).
// The statements of each checkpoint are prepared once: preparing them anew would cost a checkpoint more than running
// them does.
WorkoutCheckpointStore::WorkoutCheckpointStore(rs::Database& db) : db_(db) {
  db_.exec(kTables);
  db_.exec("PRAGMA cache_size = -" + std::to_string(kCacheKiB));
  insertRow_ = db_.prepare("INSERT INTO workout_checkpoint (format, account_id, content) VALUES (?1, ?2, ?3)");
  updateRow_ =
      db_.prepare("UPDATE workout_checkpoint SET account_id = ?2, content = ?3 WHERE id = ?1 AND set_aside = 0");
  insertPoint_ = db_.prepare(
      "INSERT OR REPLACE INTO workout_checkpoint_point (checkpoint_id, second, metres, speed, cadence, heart) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  insertSample_ = db_.prepare(
      "INSERT OR REPLACE INTO workout_checkpoint_sample (checkpoint_id, list, position, value) "
      "VALUES (?1, ?2, ?3, ?4)");
}

std::optional<std::int64_t> WorkoutCheckpointStore::save(std::int64_t id, const WorkoutSnapshot& snapshot,
                                                         std::span<const TrackPoint> newPoints) {
  rs::Database::Transaction transaction(db_, rs::Database::Durability::Deferred);
  if (!transaction.active()) return std::nullopt;
  const auto before = written_.find(id);
  const Written was = before == written_.end() ? Written{} : before->second;
  const auto saved = writeRow(id, snapshot);
  if (!saved || !appendPoints(*saved, newPoints) || !writeSamples(*saved, snapshot.record) || !transaction.commit()) {
    // What was written of the lists is what the file holds: the transaction's writes are gone.
    if (before != written_.end()) written_[id] = was;
    else if (saved) written_.erase(*saved);
    return std::nullopt;
  }
  return saved;
}

std::optional<std::int64_t> WorkoutCheckpointStore::writeRow(std::int64_t id, const WorkoutSnapshot& snapshot) {
  const std::string content = contentOf(snapshot).dump();
  if (id == 0) {
    auto& insert = insertRow_;
    if (!insert.reset() || !insert.bind(1, std::int64_t{kFormat}) || !insert.bind(2, snapshot.accountId) ||
        !insert.bind(3, content) || !insert.run())
      return std::nullopt;
    return db_.lastInsertId();
  }
  auto& update = updateRow_;
  if (!update.reset() || !update.bind(1, id) || !update.bind(2, snapshot.accountId) || !update.bind(3, content) ||
      !update.run())
    return std::nullopt;
  if (db_.changes() == 0) return std::nullopt;
  return id;
}

// A point written again (its transaction was thought lost) replaces itself.
bool WorkoutCheckpointStore::appendPoints(std::int64_t id, std::span<const TrackPoint> points) {
  if (points.empty()) return true;
  auto& insert = insertPoint_;
  for (const TrackPoint& p : points) {
    if (!insert.reset() || !insert.bind(1, id) || !insert.bind(2, std::int64_t{p.second}) ||
        !insert.bind(3, double{p.metres}) || !insert.bind(4, double{p.metresPerSecond}) ||
        !insert.bind(5, std::int64_t{p.cadence}) || !insert.bind(6, std::int64_t{p.heart}) || !insert.run())
      return false;
  }
  return true;
}

// The entries of each list past those written for `id`; a list that does not go on from them is written anew.
bool WorkoutCheckpointStore::writeSamples(std::int64_t id, const SportRecord& record) {
  Written& w = written_[id];
  auto& insert = insertSample_;
  for (int list = 0; list < 3; ++list) {
    const std::string& text = record.*kLists[list];
    if (text.size() == w.bytes[list] && (w.bytes[list] > 0 || w.entries[list] == 0)) continue;
    const bool goesOn = w.bytes[list] > 0 && text.size() > w.bytes[list] && text[w.bytes[list]] == ',';
    if (!goesOn) {
      auto clear = db_.prepare("DELETE FROM workout_checkpoint_sample WHERE checkpoint_id = ?1 AND list = ?2");
      if (!clear.bind(1, id) || !clear.bind(2, std::int64_t{list}) || !clear.run()) return false;
      w.entries[list] = 0;
    }
    const std::string_view fresh = goesOn ? std::string_view(text).substr(w.bytes[list] + 1) : std::string_view(text);
    for (const std::string_view entry : entriesOf(fresh, goesOn)) {
      if (!insert.reset() || !insert.bind(1, id) || !insert.bind(2, std::int64_t{list}) ||
          !insert.bind(3, w.entries[list]) || !insert.bind(4, std::string(entry)) || !insert.run())
        return false;
      ++w.entries[list];
    }
    w.bytes[list] = text.size();
  }
  return true;
}

bool WorkoutCheckpointStore::readSamples(std::int64_t id, SportRecord& record) const {
  auto select = db_.prepare(
      "SELECT list, value FROM workout_checkpoint_sample WHERE checkpoint_id = ?1 ORDER BY list, position");
  if (!select.bind(1, id)) return false;
  std::int64_t count[3] = {0, 0, 0};
  while (select.step()) {
    const std::int64_t list = select.columnInt(0);
    if (list < 0 || list > 2) return false;
    std::string& text = record.*kLists[list];
    if (count[list]++ > 0) text += ',';
    text += select.columnText(1);
  }
  return !select.failed();
}

bool WorkoutCheckpointStore::remove(std::int64_t id) {
  rs::Database::Transaction transaction(db_, rs::Database::Durability::Deferred);
  return transaction.active() && removeWithin(id) && transaction.commit();
}

bool WorkoutCheckpointStore::removeWithin(std::int64_t id) {
  written_.erase(id);
  auto remove = db_.prepare("DELETE FROM workout_checkpoint WHERE id = ?1");
  return remove.bind(1, id) && remove.run();
}

std::vector<WorkoutCheckpointStore::Found> WorkoutCheckpointStore::waiting() const {
  auto select = db_.prepare(
      "SELECT id, format, account_id, content FROM workout_checkpoint WHERE set_aside = 0 ORDER BY id");
  std::vector<Found> found;
  while (select.step()) {
    Found f;
    f.id = select.columnInt(0);
    const std::int64_t format = select.columnInt(1);
    if (format > kFormat) {
      f.problem = "from a newer build (format " + std::to_string(format) + ")";
    } else if (format < 1) {
      f.problem = "of no known format (" + std::to_string(format) + ")";
    } else {
      f.snapshot = snapshotOf(select.columnText(2), select.columnText(3), format == 1, f.problem);
      if (f.snapshot && format >= 2 && !readSamples(f.id, f.snapshot->record))
        f.problem = "its samples could not be read";
      if (f.snapshot && f.problem.empty()) f.problem = problemOfPoints(f.id, f.snapshot->points);
      if (!f.problem.empty()) f.snapshot.reset();
    }
    found.push_back(std::move(f));
  }
  return found;
}

// Reads the checkpoint's points into `points`; what is wrong with them, or empty.
std::string WorkoutCheckpointStore::problemOfPoints(std::int64_t id, std::vector<TrackPoint>& points) const {
  auto select = db_.prepare(
      "SELECT second, metres, speed, cadence, heart, typeof(second) = 'integer' AND typeof(cadence) = 'integer' AND "
      "typeof(heart) = 'integer' AND typeof(metres) IN ('real', 'integer') AND typeof(speed) IN ('real', 'integer') "
      "FROM workout_checkpoint_point WHERE checkpoint_id = ?1 ORDER BY second");
  if (!select.bind(1, id)) return "its track could not be read";
  while (select.step()) {
    const std::int64_t second = select.columnInt(0);
    const double metres = select.columnDouble(1);
    const double speed = select.columnDouble(2);
    const std::int64_t cadence = select.columnInt(3);
    const std::int64_t heart = select.columnInt(4);
    const bool numbers = select.columnInt(5) == 1;
    if (!numbers || second < 0 || second > kMaxSecond || !sane(metres, kMostMetres) ||
        !sane(speed, kMostMetresPerSecond) || cadence < 0 || cadence > 255 || heart < 0 || heart > 255)
      return "a damaged track point at second " + std::to_string(second);
    points.push_back({static_cast<std::int32_t>(second), static_cast<float>(metres), static_cast<float>(speed),
                      static_cast<std::uint8_t>(cadence), static_cast<std::uint8_t>(heart)});
  }
  if (select.failed()) return "its track could not be read";
  return {};
}

bool WorkoutCheckpointStore::setAside(std::int64_t id) {
  rs::Database::Transaction transaction(db_);
  if (!transaction.active()) return false;
  auto mark = db_.prepare("UPDATE workout_checkpoint SET set_aside = 1 WHERE id = ?1");
  if (!mark.bind(1, id) || !mark.run()) return false;
  auto oldest = db_.prepare(
      "SELECT id FROM workout_checkpoint WHERE set_aside = 1 ORDER BY id DESC LIMIT -1 OFFSET ?1");
  if (!oldest.bind(1, static_cast<std::int64_t>(kMaxSetAside))) return false;
  std::vector<std::int64_t> dropped;
  while (oldest.step()) dropped.push_back(oldest.columnInt(0));
  if (oldest.failed()) return false;
  for (std::int64_t old : dropped) {
    if (!removeWithin(old)) return false;
    rs::Log::error("运动检查点过多: the set-aside checkpoint " + std::to_string(old) + " is dropped");
  }
  return transaction.commit();
}

std::size_t WorkoutCheckpointStore::count(bool withSetAside) const {
  auto select = db_.prepare("SELECT COUNT(*) FROM workout_checkpoint WHERE set_aside = 0 OR ?1");
  if (!select.bind(1, std::int64_t{withSetAside ? 1 : 0}) || !select.step()) return 0;
  return static_cast<std::size_t>(select.columnInt(0));
}
