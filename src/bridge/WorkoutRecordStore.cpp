/*
 * Stores finished workouts in SQLite and remembers in memory which of them are being posted or
 * have been delivered. Each workout becomes one head row plus one row per form field, written in a
 * transaction that first makes room under the bound. Record listings share one joined query, whose
 * result the public methods filter by the two in-memory id sets, so the tables alone do not tell
 * what is still to send.
 */
#include "bridge/WorkoutRecordStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace {

// Workouts waiting for their upload; AUTOINCREMENT keeps ids growing in insertion order, never reused.
constexpr const char* kTables =
    "CREATE TABLE IF NOT EXISTS workout_record ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  account_id TEXT NOT NULL"
    ");"
    "CREATE TABLE IF NOT EXISTS workout_record_field ("
    "  record_id INTEGER NOT NULL REFERENCES workout_record(id) ON DELETE CASCADE,"
    "  position INTEGER NOT NULL,"
    "  key TEXT NOT NULL,"
    "  value TEXT NOT NULL,"
    "  PRIMARY KEY (record_id, position)"
    ") WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS workout_record_set_aside ("
    "  id INTEGER PRIMARY KEY,"
    "  account_id TEXT NOT NULL,"
    "  fields TEXT NOT NULL"
    ");";

// A record's fields as one JSON array of [key, value] pairs, in their order.
std::string fieldsText(const WorkoutRecordStore::Fields& fields) {
  // Starting from an explicit array makes a record without fields come out as [] rather than null.
  nlohmann::json array = nlohmann::json::array();
  for (const auto& [key, value] : fields) array.push_back({key, value});
  // The replace handler swaps invalid UTF-8 for U+FFFD; the default one would throw, and the
  // record could not be set aside.
  return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// The tables are made here, not by the database: the store file knows no workout of its own. A failure is logged
// by the database, and every later call then fails the same way.
WorkoutRecordStore::WorkoutRecordStore(rs::Database& db) : db_(db) { db_.exec(kTables); }

std::optional<std::vector<std::int64_t>> WorkoutRecordStore::addAll(const std::vector<StoredRecord>& records,
                                                                     const AlsoWithin& also) {
  rs::Database::Transaction transaction(db_);
  // Room is made before inserting: a batch of 3 gives keep = 497, so a full store of 500 loses its
  // 3 oldest. The min stops the unsigned subtraction from wrapping when the batch is larger than
  // the bound.
  const std::size_t keep = maxRecords - std::min(records.size(), maxRecords);
  if (!transaction.active() || !dropOldestBeyond(keep)) return std::nullopt;
  std::vector<std::int64_t> ids;
  for (const auto& record : records) {
    const auto id = insertRecord(record.accountId, record.fields);
    if (!id) return std::nullopt;
    ids.push_back(*id);
  }
  // Runs after the inserts and before the commit, so its writes stand or fall with the records. An
  // empty function is skipped, since calling it would throw.
  if (also && !also()) return std::nullopt;
  if (!transaction.commit()) return std::nullopt;
  return ids;
}

std::optional<std::int64_t> WorkoutRecordStore::add(const std::string& accountId, const Fields& fields,
                                                    const AlsoWithin& also) {
  const auto ids = addAll({{0, accountId, fields}}, also);
  // The cause is already logged; the fields themselves never reach the log.
  if (!ids) {
    rs::Log::error("运动记录保存失败: the workout was not stored");
    return std::nullopt;
  }
  return ids->front();
}

// Inside the caller's transaction.
std::optional<std::int64_t> WorkoutRecordStore::insertRecord(const std::string& accountId, const Fields& fields) {
  auto insert = db_.prepare("INSERT INTO workout_record (account_id) VALUES (?1)");
  if (!insert.bind(1, accountId) || !insert.run()) return std::nullopt;
  const std::int64_t id = db_.lastInsertId();
  if (!insertFields(id, fields)) return std::nullopt;
  return id;
}

// Drops the oldest records until at most `keep` are left, one error line each.
bool WorkoutRecordStore::dropOldestBeyond(std::size_t keep) {
  const std::size_t stored = count();
  if (stored <= keep) return true;
  // Ids are collected before the first delete, so no row is removed from under the running query.
  // With 500 stored and keep = 499 the limit is 1.
  auto oldest = db_.prepare("SELECT id FROM workout_record ORDER BY id LIMIT ?1");
  if (!oldest.bind(1, static_cast<std::int64_t>(stored - keep))) return false;
  std::vector<std::int64_t> ids;
  while (oldest.step()) ids.push_back(oldest.columnInt(0));
  if (oldest.failed()) return false;
  auto remove = db_.prepare("DELETE FROM workout_record WHERE id = ?1");
  for (std::int64_t id : ids) {
    if (!remove.reset() || !remove.bind(1, id) || !remove.run()) return false;
    rs::Log::error("运动记录已满 " + std::to_string(maxRecords) + " 条，丢弃最早的记录 " + std::to_string(id));
  }
  return true;
}

bool WorkoutRecordStore::insertFields(std::int64_t id, const Fields& fields) {
  auto insert = db_.prepare(
      "INSERT INTO workout_record_field (record_id, position, key, value) VALUES (?1, ?2, ?3, ?4)");
  // Positions count up from 0 and are half of the primary key, so a form may repeat a key and
  // still be read back in order.
  std::int64_t position = 0;
  for (const auto& [key, value] : fields) {
    if (!insert.reset() || !insert.bind(1, id) || !insert.bind(2, position++) || !insert.bind(3, key) ||
        !insert.bind(4, value) || !insert.run()) {
      return false;
    }
  }
  // Without fields the loop never ran the statement, so its validity is all that is left to
  // report.
  return insert.valid();
}

// removeRow also succeeds when no row matched, so changes() tells a real removal from an unknown
// id. The mark ends even if the write fails.
bool WorkoutRecordStore::remove(std::int64_t id) {
  inFlight_.erase(id);
  return removeRow(id) && db_.changes() > 0;
}

bool WorkoutRecordStore::removeRow(std::int64_t id) {
  auto remove = db_.prepare("DELETE FROM workout_record WHERE id = ?1");
  return remove.bind(1, id) && remove.run();
}

// The id enters delivered_ before the delete is tried, so a failed write still keeps the record
// out of the pending lists. Earlier leftovers are retried too, in id order: with 7 left over and 9
// new, a failure on 7 returns false and leaves both in the set.
bool WorkoutRecordStore::markDelivered(std::int64_t id) {
  inFlight_.erase(id);
  delivered_.insert(id);
  return removeDelivered();
}

// A record already gone (dropped past the bound meanwhile) counts as removed.
bool WorkoutRecordStore::removeDelivered() {
  for (auto it = delivered_.begin(); it != delivered_.end();) {
    if (!removeRow(*it)) return false;
    it = delivered_.erase(it);
  }
  return true;
}

std::vector<WorkoutRecordStore::StoredRecord> WorkoutRecordStore::deliveredNotRemoved() const {
  std::vector<StoredRecord> records;
  for (auto& record : select(nullptr)) {
    if (delivered_.contains(record.id)) records.push_back(std::move(record));
  }
  return records;
}

std::vector<WorkoutRecordStore::StoredRecord> WorkoutRecordStore::pendingFor(const std::string& accountId,
                                                                             InFlight inFlight) const {
  std::vector<StoredRecord> records = select(&accountId);
  std::erase_if(records, [&](const StoredRecord& record) {
    return delivered_.contains(record.id) || (inFlight == InFlight::Skip && isInFlight(record.id));
  });
  return records;
}

std::vector<WorkoutRecordStore::StoredRecord> WorkoutRecordStore::pending() const {
  std::vector<StoredRecord> records = select(nullptr);
  std::erase_if(records, [&](const StoredRecord& record) { return delivered_.contains(record.id); });
  return records;
}

std::vector<WorkoutRecordStore::StoredRecord> WorkoutRecordStore::select(const std::string* account) const {
  // With no account ?1 stays unbound, which SQLite reads as NULL, so the condition lets every row
  // through.
  auto select = db_.prepare(
      "SELECT r.id, r.account_id, f.key, f.value FROM workout_record r "
      "LEFT JOIN workout_record_field f ON f.record_id = r.id "
      "WHERE ?1 IS NULL OR r.account_id = ?1 ORDER BY r.id, f.position");
  std::vector<StoredRecord> records;
  if (account && !select.bind(1, *account)) return records;
  while (select.step()) {
    const std::int64_t id = select.columnInt(0);
    // Ordering by r.id keeps the rows of one record together, so comparing with the last record is
    // enough. Rows for ids 4, 4, 5 make two records.
    if (records.empty() || records.back().id != id) records.push_back({id, select.columnText(1), {}});
    // A record stored without fields joins to one row of NULLs.
    if (!select.columnIsNull(2)) records.back().fields.emplace_back(select.columnText(2), select.columnText(3));
  }
  return records;
}

std::size_t WorkoutRecordStore::count() const {
  auto select = db_.prepare("SELECT COUNT(*) FROM workout_record");
  if (!select.step()) return 0;
  return static_cast<std::size_t>(select.columnInt(0));
}

bool WorkoutRecordStore::setAside(std::int64_t id) {
  std::vector<StoredRecord> all = select(nullptr);
  const auto it = std::find_if(all.begin(), all.end(), [id](const StoredRecord& r) { return r.id == id; });
  if (it == all.end()) return false;
  rs::Database::Transaction transaction(db_);
  if (!transaction.active()) return false;
  auto insert =
      db_.prepare("INSERT OR REPLACE INTO workout_record_set_aside (id, account_id, fields) VALUES (?1, ?2, ?3)");
  // Copy and delete share one transaction, so the record cannot end up in both tables or in
  // neither.
  if (!insert.bind(1, id) || !insert.bind(2, it->accountId) || !insert.bind(3, fieldsText(it->fields)) ||
      !insert.run() || !removeRow(id))
    return false;
  inFlight_.erase(id);
  return transaction.commit();
}

std::size_t WorkoutRecordStore::setAsideCount() const {
  auto select = db_.prepare("SELECT COUNT(*) FROM workout_record_set_aside");
  if (!select.step()) return 0;
  return static_cast<std::size_t>(select.columnInt(0));
}

// The insert both tests and sets: its second is false when the id was already marked.
bool WorkoutRecordStore::markInFlight(std::int64_t id) { return inFlight_.insert(id).second; }

void WorkoutRecordStore::clearInFlight(std::int64_t id) { inFlight_.erase(id); }

bool WorkoutRecordStore::isInFlight(std::int64_t id) const { return inFlight_.contains(id); }
