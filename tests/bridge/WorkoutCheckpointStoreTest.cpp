// Checkpoints in the store file: rewritten and appended to, read back whole across a reopening, removed with the
// record that replaces them or not at all, and those this build cannot read set aside.
#include "bridge/WorkoutCheckpointStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "bridge/WorkoutRecordStore.h"
#include "platform/store/Database.h"

namespace fs = std::filesystem;

namespace {

// The values of `record` are positional, in the same order as the keys in the JSON of this file's
// last test. `kept`, `endTime` and the duration depend on `seconds`, so a rewrite can be told from
// the first write: snapshotAt(10) has `kept` false, snapshotAt(20) has it true. The points stay
// empty here because save() takes them as an argument of its own.
WorkoutSnapshot snapshotAt(int seconds) {
  WorkoutSnapshot s;
  s.accountId = "10086";
  s.scene = "bike1";
  s.sport = "Biking";
  s.endTime = "2026-12-29 10:00:" + std::to_string(seconds);
  s.kept = seconds >= 20;
  s.record = {"2026-12-29 10:00:00", "0.6", "30", "1", std::to_string(seconds), "99", "18,19", "70,71", "0,120", 121};
  return s;
}

// Both ends are included, so track(1, 10) has ten points. The values follow the second, which
// makes a swapped or lost point show: second 3 gives 13.5 metres, cadence 70 and heart 0, second 4
// gives 18 metres, cadence 71 and heart 120.
std::vector<TrackPoint> track(int from, int to) {
  std::vector<TrackPoint> points;
  for (int s = from; s <= to; ++s)
    points.push_back({s, 4.5f * s, 4.5f, static_cast<std::uint8_t>(70 + s % 3), static_cast<std::uint8_t>(s > 3 ? 120 : 0)});
  return points;
}

class WorkoutCheckpointStoreTest : public ::testing::Test {
 protected:
  WorkoutCheckpointStoreTest() {
    // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable string and not a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "ridescene-checkpoints-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    reopen();
  }
  ~WorkoutCheckpointStoreTest() override {
    close();
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing out of a destructor.
    fs::remove_all(dir_, ec);
  }
  void close() {
    // Both stores were built on `*db_`, so they are released before it.
    records_.reset();
    store_.reset();
    db_.reset();
  }
  void reopen() {
    // Closing first makes the next reads come from the file through a new connection, not from
    // anything the old objects still held.
    close();
    db_ = std::make_unique<rs::Database>(rs::Database::fileIn(dir_));
    store_ = std::make_unique<WorkoutCheckpointStore>(*db_);
    records_ = std::make_unique<WorkoutRecordStore>(*db_);
  }
  // A failed ASSERT returns from this helper alone, not from the test that called it; the failure
  // is still recorded.
  void exec(const std::string& sql) { ASSERT_TRUE(db_->exec(sql)) << sql; }

  fs::path dir_;
  std::unique_ptr<rs::Database> db_;
  std::unique_ptr<WorkoutCheckpointStore> store_;
  std::unique_ptr<WorkoutRecordStore> records_;
};

TEST_F(WorkoutCheckpointStoreTest, ARewrittenCheckpointReadsBackWholeAfterReopening) {
  const auto first = track(1, 10);
  // Id 0 asks for a new checkpoint, and the result carries the id it was given.
  const auto id = store_->save(0, snapshotAt(10), first);
  ASSERT_TRUE(id);
  const auto second = track(11, 20);
  // Passing that id back rewrites the same checkpoint. The snapshot is replaced, while the points
  // handed in are just the new seconds 11 to 20, to be added to the ten already stored.
  ASSERT_EQ(store_->save(*id, snapshotAt(20), second), id);
  reopen();

  const auto found = store_->waiting();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].id, *id);
  ASSERT_TRUE(found[0].snapshot) << found[0].problem;
  const WorkoutSnapshot& s = *found[0].snapshot;
  EXPECT_EQ(s.accountId, "10086");
  EXPECT_EQ(s.scene, "bike1");
  EXPECT_EQ(s.sport, "Biking");
  EXPECT_EQ(s.endTime, "2026-12-29 10:00:20");
  EXPECT_TRUE(s.kept);
  EXPECT_EQ(s.record.sumDuration, "20");
  EXPECT_EQ(s.record.heartList, "0,120");
  EXPECT_EQ(s.record.maxHeart, 121);
  ASSERT_EQ(s.points.size(), 20u);
  for (std::size_t i = 0; i < s.points.size(); ++i) {
    // The expected track is the two saves laid end to end: index 9 is second 10 from `first`,
    // index 10 is second 11 from `second`.
    const TrackPoint expected = i < 10 ? first[i] : second[i - 10];
    EXPECT_EQ(s.points[i].second, expected.second);
    EXPECT_FLOAT_EQ(s.points[i].metres, expected.metres);
    EXPECT_EQ(s.points[i].cadence, expected.cadence);
    EXPECT_EQ(s.points[i].heart, expected.heart);
  }
}

TEST_F(WorkoutCheckpointStoreTest, ARecordReplacesItsCheckpointInOneTransactionOrNotAtAll) {
  const auto id = store_->save(0, snapshotAt(30), track(1, 30));
  ASSERT_TRUE(id);
  // A write that fails inside the transaction takes the record with it: the checkpoint stays.
  EXPECT_FALSE(records_->add("10086", {{"startTime", "x"}}, [] { return false; }));
  EXPECT_EQ(records_->count(), 0u);
  EXPECT_EQ(store_->count(), 1u);

  // The callback runs inside the transaction of add(), so its true result lets the new record and
  // the removal of the checkpoint be committed together. After a crash there is then either the
  // checkpoint or the record, not both and not neither.
  ASSERT_TRUE(records_->add("10086", {{"startTime", "x"}}, [&] { return store_->removeWithin(*id); }));
  reopen();
  EXPECT_EQ(records_->count(), 1u);
  EXPECT_EQ(store_->count(), 0u);
  // Its points went with it.
  auto points = db_->prepare("SELECT COUNT(*) FROM workout_checkpoint_point");
  ASSERT_TRUE(points.step());
  EXPECT_EQ(points.columnInt(0), 0);
}

// Each case stores a good checkpoint, spoils it through SQL and expects waiting() to list it
// without a snapshot but with the reason. In the last case the cadence 900 does not fit the 8 bits
// a track point has for it, and the message names the second.
TEST_F(WorkoutCheckpointStoreTest, CheckpointsThisBuildCannotReadAreSetAsideNotLost) {
  const struct {
    const char* name;
    const char* damage;
    const char* problem;
  } cases[] = {
      {"newer build", "UPDATE workout_checkpoint SET format = 7", "from a newer build (format 7)"},
      {"content", "UPDATE workout_checkpoint SET content = '{\"scene\":'", "its content is not a JSON object"},
      {"field type", "UPDATE workout_checkpoint SET content = replace(content, '\"sumMileage\":\"0.6\"', '\"sumMileage\":5')",
       "no text \"sumMileage\""},
      {"point", "UPDATE workout_checkpoint_point SET cadence = 900 WHERE second = 3",
       "a damaged track point at second 3"},
  };
  // The cases share one database. An UPDATE without a WHERE also touches the rows set aside by
  // earlier turns, which does no harm because waiting() leaves those out; that is why one entry is
  // expected each time.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto id = store_->save(0, snapshotAt(10), track(1, 10));
    ASSERT_TRUE(id);
    exec(c.damage);
    const auto found = store_->waiting();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0].snapshot);
    EXPECT_EQ(found[0].problem, c.problem);
    ASSERT_TRUE(store_->setAside(*id));
    EXPECT_TRUE(store_->waiting().empty());
    EXPECT_FALSE(store_->save(*id, snapshotAt(20), {})) << "a set-aside checkpoint is not written again";
  }
  // With true, count() gives the checkpoints set aside: one from each of the four cases, so they
  // are still in the file.
  EXPECT_EQ(store_->count(true), 4u);
}

TEST_F(WorkoutCheckpointStoreTest, SetAsideCheckpointsAreBoundedOldestDroppedFirst) {
  std::vector<std::int64_t> ids;
  // Three more than the bound are set aside, so the three oldest, ids[0] to ids[2], have to go and
  // ids[3] becomes the smallest id left.
  for (std::size_t i = 0; i < WorkoutCheckpointStore::kMaxSetAside + 3; ++i) {
    const auto id = store_->save(0, snapshotAt(10), track(1, 2));
    ASSERT_TRUE(id);
    ASSERT_TRUE(store_->setAside(*id));
    ids.push_back(*id);
  }
  EXPECT_EQ(store_->count(true), WorkoutCheckpointStore::kMaxSetAside);
  auto oldest = db_->prepare("SELECT MIN(id) FROM workout_checkpoint");
  ASSERT_TRUE(oldest.step());
  EXPECT_EQ(oldest.columnInt(0), ids[3]);
}

TEST_F(WorkoutCheckpointStoreTest, ACheckpointIsRemovedWithItsPoints) {
  // The two tracks overlap in seconds 1 to 10. Removing the second checkpoint must therefore pick
  // points by their checkpoint, not by their second, or the first would lose its ten.
  const auto kept = store_->save(0, snapshotAt(10), track(1, 10));
  const auto gone = store_->save(0, snapshotAt(20), track(1, 20));
  ASSERT_TRUE(kept && gone);
  ASSERT_TRUE(store_->remove(*gone));
  EXPECT_TRUE(store_->remove(*gone)) << "removing what is gone is no failure";
  const auto found = store_->waiting();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].id, *kept);
  ASSERT_TRUE(found[0].snapshot);
  EXPECT_EQ(found[0].snapshot->points.size(), 10u);
}

}  // namespace

namespace {

// The sample rows of every checkpoint.
std::int64_t sampleRows(rs::Database& db) {
  auto count = db.prepare("SELECT COUNT(*) FROM workout_checkpoint_sample");
  // A query that yields no row gives -1, which cannot be taken for an empty table.
  return count.step() ? count.columnInt(0) : -1;
}

TEST_F(WorkoutCheckpointStoreTest, SampleListsAreWrittenAsTheyGrowAndReadBackAsTheRecordHasThem) {
  WorkoutSnapshot s = snapshotAt(10);
  const auto lists = [&s](const char* pace, const char* rpm, const char* heart) {
    s.record.paceList = pace;
    s.record.rpmList = rpm;
    s.record.heartList = heart;
  };
  // Each value between commas becomes one row and an empty list has none: one pace and one rpm
  // value make 2 rows here.
  lists("18", "70", "");
  const auto id = store_->save(0, s, {});
  ASSERT_TRUE(id);
  EXPECT_EQ(sampleRows(*db_), 2);
  lists("18,19.5", "70,71", "");
  ASSERT_TRUE(store_->save(*id, s, {}));
  EXPECT_EQ(sampleRows(*db_), 4);
  // Only what is new is written: the rows already there stay as they are.
  exec("UPDATE workout_checkpoint_sample SET value = 'kept' WHERE list = 0 AND position = 0");
  lists("18,19.5,,21", "70,71,72,73", ",130,131,132");
  ASSERT_TRUE(store_->save(*id, s, {}));
  // Four pace values, four rpm values and four heart values make 12. The gap in "19.5,,21" and the
  // one before ",130" count as values too; without their rows the lists could not be read back
  // with the same commas.
  EXPECT_EQ(sampleRows(*db_), 12);
  auto found = store_->waiting();
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(found[0].snapshot) << found[0].problem;
  // The snapshot just saved still began with 18, so reading "kept" shows that the save did not
  // touch the first row. The heart list went from no rows to four in the same save.
  EXPECT_EQ(found[0].snapshot->record.paceList, "kept,19.5,,21");
  EXPECT_EQ(found[0].snapshot->record.rpmList, "70,71,72,73");
  EXPECT_EQ(found[0].snapshot->record.heartList, ",130,131,132");

  // A list that does not go on from what was written is written anew.
  lists("5", "70,71,72,73,74", "");
  // "5" does not begin with "18,19.5,,21", so the old pace rows have to go, or values of the
  // longer list would trail behind it. The emptied heart list loses its rows in the same way,
  // while the rpm list merely gains a fifth value.
  ASSERT_TRUE(store_->save(*id, s, {}));
  found = store_->waiting();
  ASSERT_TRUE(found[0].snapshot) << found[0].problem;
  EXPECT_EQ(found[0].snapshot->record.paceList, "5");
  EXPECT_EQ(found[0].snapshot->record.rpmList, "70,71,72,73,74");
  EXPECT_EQ(found[0].snapshot->record.heartList, "");

  // The content row holds no list: its size stays the same however long the workout.
  auto content = db_->prepare("SELECT content FROM workout_checkpoint");
  ASSERT_TRUE(content.step());
  EXPECT_EQ(content.columnText(0).find("paceList"), std::string::npos);
  ASSERT_TRUE(store_->remove(*id));
  EXPECT_EQ(sampleRows(*db_), 0) << "the samples go with their checkpoint";
}

TEST_F(WorkoutCheckpointStoreTest, ACheckpointOfTheEarlierFormatWithItsListsInItsContentIsRead) {
  // The row is written by SQL because save() keeps the lists out of the content. It has format 1
  // and no sample rows, so the lists can come from the JSON alone.
  exec("INSERT INTO workout_checkpoint (format, account_id, content) VALUES (1, '10086', "
       "'{\"scene\":\"bike1\",\"sport\":\"Biking\",\"endTime\":\"2026-12-29 10:00:20\",\"kept\":true,\"record\":"
       "{\"startTime\":\"2026-12-29 10:00:00\",\"sumMileage\":\"0.6\",\"sumCalorie\":\"30\",\"deviceType\":\"1\","
       "\"sumDuration\":\"20\",\"turns\":\"99\",\"paceList\":\"18,19\",\"rpmList\":\"70,71\",\"heartList\":\"0,120\","
       "\"maxHeart\":121}}')");
  const auto found = store_->waiting();
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(found[0].snapshot) << found[0].problem;
  EXPECT_EQ(found[0].snapshot->record.paceList, "18,19");
  EXPECT_EQ(found[0].snapshot->record.heartList, "0,120");
  // The JSON has no laps, and their absence reads as an empty list instead of making the
  // checkpoint unreadable.
  EXPECT_TRUE(found[0].snapshot->laps.empty());
}

}  // namespace
