/*
 * Runs a WorkoutRecordStore against a real SQLite file in a temporary folder and follows records
 * from being added, through being marked in flight for an upload, to being removed or delivered.
 * Most tests end with restart(), which swaps both the connection and the store, so what is checked
 * afterwards comes from the file and not from marks held in memory. Failures are brought about for
 * real: a second connection holds the lock, the page limit stops the file from growing, a child
 * process is killed, and the folder's path runs through a plain file. The fixture also collects
 * log lines, so a test can check that a loss is reported and that the record's content stays out
 * of the log.
 */
#include "bridge/WorkoutRecordStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/Database.h"

namespace fs = std::filesystem;

namespace {

using Fields = WorkoutRecordStore::Fields;

// Without heart data both heart fields are left out, not stored empty, so a value leaking in from
// another record would show as an extra field. The tests compare whole vectors, which makes the
// order of these pairs part of what is checked.
Fields workout(const std::string& account, const std::string& startTime, bool withHeart) {
  Fields fields = {{"accountId", account},   {"startTime", startTime}, {"sumMileage", "5.25"},
                   {"sumDuration", "1830"},  {"sumCalorie", "210"},    {"deviceType", "1"},
                   {"turns", "3120"},        {"paceList", "20.1,21.3,22.0"}, {"rpmList", "70,72,75"}};
  if (withHeart) {
    fields.emplace_back("heartList", "110,121,130");
    fields.emplace_back("maxHeart", "131");
  }
  return fields;
}

// Reduces records to their ids so that one comparison checks which records are listed, how many
// and in what order.
std::vector<std::int64_t> idsOf(const std::vector<WorkoutRecordStore::StoredRecord>& records) {
  std::vector<std::int64_t> ids;
  for (const auto& record : records) ids.push_back(record.id);
  return ids;
}

class WorkoutRecordStoreTest : public ::testing::Test {
 protected:
  WorkoutRecordStoreTest() {
    std::string pattern = (fs::temp_directory_path() / "ridescene-records-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    // The receiver is added before restart() opens the database, so lines logged while opening are
    // collected too. Errors go into both lists.
    logId_ = rs::Log::addReceiver([this](const std::string& line, const std::string&, rs::LogKind kind) {
      lines_.push_back(line);
      if (kind == rs::LogKind::Error) errors_.push_back(line);
    });
    restart();
  }
  ~WorkoutRecordStoreTest() override {
    // The store and the database close while the receiver and the vectors it fills are still
    // alive. The receiver captures `this`, so it has to be removed before the fixture's members
    // are gone.
    store_.reset();
    db_.reset();
    rs::Log::removeReceiver(logId_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // As a new run of the module would: a new connection and a new store on the same file.
  void restart() {
    // The store was built on `*db_`, so it is released first.
    store_.reset();
    db_.reset();
    db_ = std::make_unique<rs::Database>(rs::Database::fileIn(dir_));
    store_ = std::make_unique<WorkoutRecordStore>(*db_);
  }

  std::int64_t add(const std::string& account, const Fields& fields) {
    const auto id = store_->add(account, fields);
    // ASSERT cannot be used in a function that returns a value. A failed add is recorded here, and
    // -1 stands in for the id so that the test can go on.
    EXPECT_TRUE(id.has_value());
    return id.value_or(-1);
  }

  bool logged(const std::string& part) const {
    for (const auto& line : lines_) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  fs::path dir_;
  std::vector<std::string> lines_;
  std::vector<std::string> errors_;
  std::unique_ptr<rs::Database> db_;
  std::unique_ptr<WorkoutRecordStore> store_;

 private:
  int logId_ = 0;
};

TEST_F(WorkoutRecordStoreTest, RecordsKeepTheirOwnFieldsInOrderAcrossARestart) {
  const Fields withHeart = workout("u1", "2024-05-01 07:30:00", true);
  const Fields withoutHeart = workout("u1", "2024-05-02 18:00:00", false);
  // Values have to come back byte for byte: an empty one, one with a zero byte and a byte that is
  // not valid UTF-8, and a key that occurs twice. The length 2 is given because the string would
  // otherwise end at the zero byte.
  const Fields odd = {{"z", ""}, {"a", std::string("\0\xff", 2)}, {"a", "repeated key"}};
  const std::int64_t first = add("u1", withHeart);
  const std::int64_t second = add("u1", withoutHeart);
  const std::int64_t third = add("u1", odd);
  const std::int64_t empty = add("u1", {});
  restart();
  // If the database had fallen back to memory, the restart would have emptied it and the checks
  // below would fail for the wrong reason.
  ASSERT_TRUE(db_->persistent());

  const auto records = store_->pendingFor("u1");
  ASSERT_EQ(idsOf(records), (std::vector<std::int64_t>{first, second, third, empty}));
  EXPECT_EQ(records[0].fields, withHeart);
  EXPECT_EQ(records[1].fields, withoutHeart) << "heart data of another record must not be mixed in";
  EXPECT_EQ(records[2].fields, odd);
  EXPECT_TRUE(records[3].fields.empty());
  for (const auto& record : records) EXPECT_EQ(record.accountId, "u1");
  EXPECT_EQ(store_->count(), 4u);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(WorkoutRecordStoreTest, PendingRecordsAreOldestFirstPerAccount) {
  const std::int64_t a1 = add("A", workout("A", "1", false));
  const std::int64_t b1 = add("B", workout("B", "2", true));
  const std::int64_t a2 = add("A", workout("A", "3", true));
  // Ids are drawn from one rising sequence for both accounts, so comparing ids tells the age of
  // records even across accounts.
  EXPECT_LT(a1, b1);
  EXPECT_LT(b1, a2);
  EXPECT_EQ(idsOf(store_->pendingFor("A")), (std::vector<std::int64_t>{a1, a2}));
  EXPECT_EQ(idsOf(store_->pendingFor("B")), (std::vector<std::int64_t>{b1}));
  EXPECT_TRUE(store_->pendingFor("C").empty());
  EXPECT_EQ(store_->count(), 3u);

  EXPECT_TRUE(store_->remove(a1));
  // Removing a record that is gone returns false here, unlike remove() of the checkpoint store,
  // which counts that as success.
  EXPECT_FALSE(store_->remove(a1));
  restart();
  EXPECT_EQ(idsOf(store_->pendingFor("A")), (std::vector<std::int64_t>{a2}));
  EXPECT_EQ(store_->pendingFor("B").at(0).fields, workout("B", "2", true));
  EXPECT_EQ(store_->count(), 2u);
}

TEST_F(WorkoutRecordStoreTest, IdsAreNeverReusedSoAnOldMarkCannotHitANewRecord) {
  const std::int64_t first = add("u1", workout("u1", "1", false));
  // The table is empty when the next record arrives. A plain SQLite rowid would start from 1 again
  // in that case, and a mark kept for the old id would then fit the new record.
  ASSERT_TRUE(store_->remove(first));
  restart();
  EXPECT_GT(add("u1", workout("u1", "2", false)), first);
}

TEST_F(WorkoutRecordStoreTest, PastTheBoundTheOldestIsDroppedWithAnErrorLine) {
  // The bound does not depend on the file: an in-memory store keeps the test fast.
  rs::Database memory;
  WorkoutRecordStore store(memory);
  std::vector<std::int64_t> ids;
  for (std::size_t i = 0; i < WorkoutRecordStore::maxRecords; ++i) {
    // Even positions go to A and odd ones to B, so ids[0] and ids[2] are A's two oldest. The start
    // time carries a marker text that must not turn up in the log.
    ids.push_back(store.add(i % 2 ? "B" : "A", workout("x", "secret-" + std::to_string(i), true)).value_or(-1));
  }
  EXPECT_EQ(store.count(), WorkoutRecordStore::maxRecords);
  // Filling the store exactly to its bound drops nothing and logs no error.
  EXPECT_TRUE(errors_.empty());

  // The new record is B's, yet the one dropped is A's: the bound is for the whole store, and the
  // oldest goes whichever account it belongs to.
  const auto newest = store.add("B", workout("B", "newest", false));
  ASSERT_TRUE(newest.has_value());
  EXPECT_EQ(store.count(), WorkoutRecordStore::maxRecords);
  const auto pendingA = store.pendingFor("A");
  EXPECT_EQ(pendingA.front().id, ids[2]) << "the oldest record (of A) must be the one dropped";
  EXPECT_EQ(store.pendingFor("B").back().id, *newest);
  // One drop gives one error line, and it names the dropped record by its id.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(std::to_string(ids[0])), std::string::npos);
  EXPECT_FALSE(logged("secret-"));
}

TEST_F(WorkoutRecordStoreTest, InFlightRecordsAreMarkedOnceAndSkippedUntilCleared) {
  const std::int64_t first = add("u1", workout("u1", "1", false));
  const std::int64_t second = add("u1", workout("u1", "2", false));
  EXPECT_TRUE(store_->markInFlight(first));
  EXPECT_FALSE(store_->markInFlight(first)) << "one record must never be posted twice at once";
  EXPECT_TRUE(store_->isInFlight(first));
  EXPECT_FALSE(store_->isInFlight(second));

  // By default pendingFor() skips records in flight; with Include they are back in their place by
  // age.
  EXPECT_EQ(idsOf(store_->pendingFor("u1")), (std::vector<std::int64_t>{second}));
  EXPECT_EQ(idsOf(store_->pendingFor("u1", WorkoutRecordStore::InFlight::Include)),
            (std::vector<std::int64_t>{first, second}));

  store_->clearInFlight(first);
  EXPECT_EQ(idsOf(store_->pendingFor("u1")), (std::vector<std::int64_t>{first, second}));
  EXPECT_TRUE(store_->markInFlight(first));

  // A failed post leaves the record as it was.
  store_->clearInFlight(first);
  EXPECT_EQ(store_->pendingFor("u1").at(0).fields, workout("u1", "1", false));
}

TEST_F(WorkoutRecordStoreTest, ADeliveredRecordIsNeverListedAgainWhileItsRemovalWaitsForTheFile) {
  const std::int64_t delivered = add("u1", workout("u1", "1", true));
  const std::int64_t waiting = add("u1", workout("u1", "2", false));
  ASSERT_TRUE(store_->markInFlight(delivered));
  // Another process holds the file's write lock.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(rs::Database::fileIn(dir_).string().c_str(), &other), SQLITE_OK);
  // An exclusive transaction keeps other connections from writing until it ends. In SQLite's
  // rollback-journal modes it would keep them from reading as well; in write-ahead mode reads go
  // on.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  // The result is false because the row could not be deleted. The delivery is remembered all the
  // same: the record is no longer in flight and is not listed even with Include, so it cannot be
  // posted a second time.
  EXPECT_FALSE(store_->markDelivered(delivered));
  EXPECT_FALSE(store_->isInFlight(delivered));
  EXPECT_EQ(idsOf(store_->pendingFor("u1")), (std::vector<std::int64_t>{waiting}));
  EXPECT_EQ(idsOf(store_->pendingFor("u1", WorkoutRecordStore::InFlight::Include)),
            (std::vector<std::int64_t>{waiting}));
  EXPECT_EQ(idsOf(store_->pending()), (std::vector<std::int64_t>{waiting}));
  EXPECT_EQ(store_->count(), 2u) << "still in the file";
  EXPECT_EQ(idsOf(store_->deliveredNotRemoved()), (std::vector<std::int64_t>{delivered}));
  // While the lock is held, trying the removal again fails too and has to leave the record
  // remembered as delivered.
  EXPECT_FALSE(store_->removeDelivered());

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(store_->removeDelivered());
  EXPECT_TRUE(store_->deliveredNotRemoved().empty());
  // The restart discards what the store remembered in memory, so the delivered record staying away
  // now shows that its row is really gone.
  restart();
  EXPECT_EQ(idsOf(store_->pendingFor("u1")), (std::vector<std::int64_t>{waiting}));
}

TEST_F(WorkoutRecordStoreTest, RecordsMovedInAreStoredAllInOrderOrNoneAtAll) {
  // The third record holds 256 KiB in one field, far more than the file can take without growing.
  Fields big = workout("A", "3", false);
  big.emplace_back("paceList", std::string(256 * 1024, '9'));
  const std::vector<WorkoutRecordStore::StoredRecord> moving = {
      {7, "A", workout("A", "1", true)}, {3, "B", workout("B", "2", false)}, {9, "A", big}};
  // The file may not grow: the first two fit, the third does not.
  ASSERT_TRUE(db_->exec("PRAGMA max_page_count = 1"));
  // The first two records must be undone together with the third, which is why the count is 0 and
  // not 2.
  EXPECT_EQ(store_->addAll(moving), std::nullopt);
  EXPECT_EQ(store_->count(), 0u);

  ASSERT_TRUE(db_->exec("PRAGMA max_page_count = 1000000"));
  // The same vector goes in once the limit is lifted. The ids it carries, 7, 3 and 9, do not
  // decide the order: new ones are given in the order of the vector, rising from first to last.
  const auto ids = store_->addAll(moving);
  ASSERT_TRUE(ids.has_value());
  ASSERT_EQ(ids->size(), 3u);
  EXPECT_LT((*ids)[0], (*ids)[1]);
  EXPECT_LT((*ids)[1], (*ids)[2]);
  restart();
  const auto a = store_->pendingFor("A");
  ASSERT_EQ(idsOf(a), (std::vector<std::int64_t>{(*ids)[0], (*ids)[2]}));
  EXPECT_EQ(a[0].fields, workout("A", "1", true));
  EXPECT_EQ(store_->pendingFor("B").at(0).fields, workout("B", "2", false));
}

TEST_F(WorkoutRecordStoreTest, ACrashDuringTheUploadLeavesTheRecordPending) {
  // An SQLite connection must not be carried across a fork, so it is closed before and the child
  // opens its own.
  store_.reset();
  db_.reset();
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    rs::Database db(rs::Database::fileIn(dir_));
    WorkoutRecordStore store(db);
    const auto id = store.add("u1", workout("u1", "crash", true));
    // SIGKILL lets no destructor or clean-up run, so what survives is what add() had already
    // committed. If storing or marking fails, the child leaves with _exit(1), without running the
    // parent's exit handlers, and WIFSIGNALED is false.
    if (id && store.markInFlight(*id)) kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed to store";
  restart();
  const auto records = store_->pendingFor("u1");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].fields, workout("u1", "crash", true));
  // The mark died with the child: the record can be marked, and so posted, again.
  EXPECT_TRUE(store_->markInFlight(records[0].id));
}

TEST_F(WorkoutRecordStoreTest, AFullDiskFailsTheAddLogsItAndKeepsTheStoreUsable) {
  const std::int64_t kept = add("u1", workout("u1", "kept", true));
  // SQLite does not lower the limit below the present size of the file, so 1 means the size it has
  // now.
  ASSERT_TRUE(db_->exec("PRAGMA max_page_count = 1"));  // the file may not grow
  Fields big = workout("u1", "full", true);
  big.emplace_back("paceList", "secret-" + std::string(256 * 1024, '9'));

  EXPECT_EQ(store_->add("u1", big), std::nullopt);
  EXPECT_FALSE(errors_.empty());
  EXPECT_TRUE(logged("运动记录保存失败"));
  EXPECT_FALSE(logged("secret-"));
  EXPECT_EQ(store_->count(), 1u);
  EXPECT_EQ(idsOf(store_->pendingFor("u1")), (std::vector<std::int64_t>{kept}));

  ASSERT_TRUE(db_->exec("PRAGMA max_page_count = 1000000"));
  // The same record that failed is now accepted. A transaction left open by the failure would make
  // the next one fail to begin.
  EXPECT_TRUE(store_->add("u1", big).has_value()) << "no transaction may be left open";
  restart();
  EXPECT_EQ(store_->count(), 2u);
}

TEST_F(WorkoutRecordStoreTest, WorksInMemoryWhenTheFolderCannotBeWritten) {
  store_.reset();
  db_.reset();
  {
    // A plain file stands where the path needs a folder, so "plain/data" cannot be created
    // whatever rights the test runs with.
    std::ofstream plain(dir_ / "plain");
  }
  rs::Database db(rs::Database::fileIn(dir_ / "plain" / "data"));
  ASSERT_FALSE(db.persistent());
  WorkoutRecordStore store(db);
  const auto id = store.add("u1", workout("u1", "1", true));
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(store.pendingFor("u1").at(0).fields, workout("u1", "1", true));
  EXPECT_TRUE(store.remove(*id));
}

}  // namespace
