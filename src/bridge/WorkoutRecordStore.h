// Finished workouts waiting for their upload, one row each, kept in the store file until their own post succeeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/Database.h"

// Each stored workout keeps its own form fields, never merged with another. Ids grow in insertion order and are
// never reused, so id order is oldest first. Which records are being posted, and which were delivered but are not
// removed yet, is kept in memory only: after a crash every record in the file is pending again. Borrows the
// Database, which must outlive the store.
class WorkoutRecordStore {
 public:
  using Field = std::pair<std::string, std::string>;
  using Fields = std::vector<Field>;

  struct StoredRecord {
    std::int64_t id = 0;
    std::string accountId;
    Fields fields;  // as given to `add`, order kept
  };

  // Whether `pendingFor` lists records whose post is running.
  enum class InFlight { Skip, Include };

  // Records kept at most; storing one more drops the oldest.
  static constexpr std::size_t maxRecords = 500;

  explicit WorkoutRecordStore(rs::Database& db);

  // Other writes of the same store file that must happen with a stored record or not at all (a workout's
  // checkpoint removed as its record takes its place); false makes the whole transaction fail.
  using AlsoWithin = std::function<bool()>;

  // Stores one workout of `accountId` with its form fields in one transaction, with `also` inside it; the new
  // record's id, or nullopt when storing failed (logged). Past `maxRecords` the oldest record is dropped with an
  // error line.
  std::optional<std::int64_t> add(const std::string& accountId, const Fields& fields, const AlsoWithin& also = {});
  // Stores `records` (their accounts and fields; ids ignored) in one transaction, in order, with `also` inside
  // it: the new ids in the same order, or nullopt with nothing stored when a write failed (logged). Past
  // `maxRecords` the oldest records are dropped as by `add`.
  std::optional<std::vector<std::int64_t>> addAll(const std::vector<StoredRecord>& records,
                                                  const AlsoWithin& also = {});
  // Removes the record `id` (its post succeeded) and ends its in-flight mark; false when there was none or the
  // write failed.
  bool remove(std::int64_t id);
  // The records of `accountId`, oldest first; those in flight only with InFlight::Include; delivered ones never.
  std::vector<StoredRecord> pendingFor(const std::string& accountId, InFlight inFlight = InFlight::Skip) const;
  // The records of every account, oldest first, those in flight included, delivered ones not.
  std::vector<StoredRecord> pending() const;
  // Number of records in the store of every account, delivered ones not yet removed included; 0 when reading
  // failed (logged).
  std::size_t count() const;

  // Notes that the post of `id` succeeded: from now on no listing of this store shows it, whatever the file still
  // holds, and its in-flight mark ends. Then removes it; false when that write failed, and the record then waits
  // for `removeDelivered`.
  bool markDelivered(std::int64_t id);
  // Removes the delivered records still stored; true when none is left.
  bool removeDelivered();
  // Delivered records still stored (their removal failed), oldest first.
  std::vector<StoredRecord> deliveredNotRemoved() const;

  // Moves the record `id` out of the records to send into the set-aside table, with its account and fields, in
  // one transaction: kept in the file for a look by hand, never listed or posted again. False when the write failed.
  bool setAside(std::int64_t id);
  // Records set aside.
  std::size_t setAsideCount() const;

  // Marks `id` as being posted; false when it already is, so one record is never posted twice at once.
  bool markInFlight(std::int64_t id);
  // Ends the mark of `id` (its post ended, either way).
  void clearInFlight(std::int64_t id);
  bool isInFlight(std::int64_t id) const;

 private:
  std::optional<std::int64_t> insertRecord(const std::string& accountId, const Fields& fields);
  bool dropOldestBeyond(std::size_t keep);
  bool insertFields(std::int64_t id, const Fields& fields);
  bool removeRow(std::int64_t id);
  // Every record in the store with its account, oldest first; `account` narrows it to one account.
  std::vector<StoredRecord> select(const std::string* account) const;

  rs::Database& db_;
  std::set<std::int64_t> inFlight_;
  std::set<std::int64_t> delivered_;  // posted with success and not removed yet
};
