// A workout that a run left unended, completed by the next module from its checkpoint: kept by the activity's own
// rule, stored under its own account, written as a training file, and never twice; the host's setting, and the
// checkpoints this build cannot read.
#include "kits/workout/WorkoutRecovery.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "bridge/ConfigP.h"
#include "bridge/SportDataUploader.h"
#include "bridge/WorkoutCheckpointStore.h"
#include "bridge/WorkoutRecordStore.h"
#include "kits/workout/TcxExports.h"
#include "kits/workout/WorkoutSession.h"
#include "platform/store/Database.h"
#include "support/FitCheck.h"
#include "support/ModuleFixture.h"
#include "support/TcxCheck.h"

namespace {

namespace fs = std::filesystem;
using Form = std::vector<std::pair<std::string, std::string>>;

// Drives real WorkoutSessions as a HUD would, leaves them unended, ended or discarded, restarts
// the module on the same data folder and looks at what remains: stored records, checkpoints,
// exported files and the run's log. ride() feeds a point each second and saves a checkpoint when a
// sample falls due, every ten seconds. The module started next turns that checkpoint into a record
// and files, removes it, or sets it aside. Seconds ridden after the last checkpoint are not
// recovered. stored() needs a running module, because it reads through that module's database.
class WorkoutRecoveryTest : public ModuleFixture {
 protected:
  void SetUp() override { start(unreachableApi()); }

  static ModuleSettings unreachableApi(bool recover = true) {
    ModuleSettings s;
    // Loopback port 9, where no server is expected to listen, keeps uploads from succeeding, so
    // records stay pending where stored() can find them.
    s.apiBaseUrl = "http://127.0.0.1:9/pedalix/new/api";
    s.recoverWorkouts = recover;
    return s;
  }

  // The draft a HUD would give: the session's part, 25 m a second shown as kilometres, a calorie every 5 s.
  static WorkoutSession::RecordDraft draftOf(const WorkoutSession& session) {
    WorkoutSession::RecordDraft d{session.record(), true};
    // Cuts the number to five characters: 40 seconds are 1000 m, shown as 1.000.
    d.record.sumMileage = std::to_string(session.totalSecond * 25 / 1000.0).substr(0, 5);
    d.record.sumCalorie = std::to_string(session.totalSecond / 5);
    d.record.deviceType = "1";
    // The same 500 m limit as the activity's: 20 seconds are just enough, while a last checkpoint
    // at 10 seconds has 250 m and is not kept.
    d.kept = session.totalSecond * 25 >= 500;
    return d;
  }

  // `seconds` of riding as a HUD drives its session; the draft of the last checkpoint.
  WorkoutSession::RecordDraft ride(WorkoutSession& session, int seconds) {
    ConfigP::accountId = "555";
    ConfigP::loadSceneName = "bike1";
    session.StartTime = "2026-12-29 10:00:00";
    WorkoutSession::RecordDraft last;
    for (int s = 0; s < seconds; ++s) {
      // tick() goes on from the session's own count, so a second ride() on the same session
      // continues it: 30 and 30 seconds make 60.
      const int second = session.tick();
      const std::string km = std::to_string(second * 0.025);
      session.offerPoint(second, {"9", km, "70", "110"}, WorkoutSession::DistanceUnit::Kilometres);
      // The point is offered each second, but a checkpoint is saved only when this returns true.
      // Points after the last sample are in no checkpoint, so 47 seconds leave one that covers 40.
      if (!session.offerSample(second, "9", "70", "110")) continue;
      last = draftOf(session);
      session.checkpoint(last);
    }
    return last;
  }

  std::vector<WorkoutRecordStore::StoredRecord> stored(const std::string& account) {
    WorkoutRecordStore records(*SportDataUploader::database());
    // Include asks for records whose upload is under way as well, so the result does not depend on
    // how far an attempt has got.
    return records.pendingFor(account, WorkoutRecordStore::InFlight::Include);
  }
  std::size_t checkpoints(bool withSetAside = false) {
    return SportDataUploader::checkpoints() ? SportDataUploader::checkpoints()->count(withSetAside) : 0;
  }
  // What this run wrote to its log file, once a frame has written it.
  std::string runLog() {
    runFor(0.1);
    std::ifstream in(dataDir / "outLog.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool fileWritten() {
    TcxExports::finishWriting();
    return pump([] { return !TcxExports::newestFile().empty(); }, 5);
  }
  void damage(const std::string& sql) {
    // The module goes first, so its own hold on the database has ended before the file is edited.
    // Callers then use start(), as there is no module left to restart.
    module.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(rs::Database::fileIn(dataDir).c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
};

TEST_F(WorkoutRecoveryTest, AnUnendedWorkoutIsStoredUnderItsAccountAsItsLastCheckpointSaidOnce) {
  WorkoutSession session;
  const auto last = ride(session, 47);
  ASSERT_NE(session.checkpointId(), 0);
  ASSERT_EQ(last.record.sumDuration, "40");
  // The account changes before the restart, so 555 can come only from the checkpoint.
  ConfigP::accountId = "someone-else";
  restart(unreachableApi());

  const auto records = stored("555");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].fields, Config::sportForm(last.record, "555"));
  EXPECT_TRUE(stored("someone-else").empty());
  EXPECT_EQ(checkpoints(), 0u);
  const std::string log = runLog();
  EXPECT_NE(log.find("运动记录已恢复: the workout of 2026-12-29 10:00:00 to 2026-12-29 10:00:40 in bike1"),
            std::string::npos)
      << log;

  ASSERT_TRUE(fileWritten());
  const std::filesystem::path file = TcxExports::newestFile();
  EXPECT_EQ(file, dataDir / "exports" / "2026-12-29_10-00-00_555.tcx");
  EXPECT_EQ(rs::test::schemaProblems(file), "");
  const rs::test::TcxDocument tcx(file);
  EXPECT_EQ(tcx.first("//t:Lap/t:TotalTimeSeconds"), "40");
  // 40 seconds at 25 m each; the seven seconds ridden after the checkpoint count neither here nor
  // among the points.
  EXPECT_EQ(tcx.first("//t:Lap/t:DistanceMeters"), "1000");
  EXPECT_EQ(tcx.all("//t:Trackpoint").size(), 40u) << "the points up to the checkpoint";

  restart(unreachableApi());
  EXPECT_EQ(stored("555").size(), 1u);
  EXPECT_EQ(runLog().find("运动记录已恢复"), std::string::npos);
}

TEST_F(WorkoutRecoveryTest, LapsBegunGiveFilesWithThoseLapsAndTheirOwnTotals) {
  WorkoutSession session;
  // Begun before the first tick, so no empty lap comes ahead of it; the next one starts at second
  // 30.
  session.beginLap("warm up");
  ride(session, 30);
  session.beginLap("Z3 at 200 W, 90 rpm");
  const auto last = ride(session, 30);
  session.end(last.record);
  ASSERT_TRUE(fileWritten());

  const rs::test::TcxDocument tcx(TcxExports::newestFile());
  EXPECT_EQ(rs::test::schemaProblems(TcxExports::newestFile()), "");
  EXPECT_EQ(tcx.all("//t:Lap/t:Notes"), (std::vector<std::string>{"warm up", "Z3 at 200 W, 90 rpm"}));
  const auto starts = tcx.all("//t:Lap/@StartTime");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0], tcx.first("//t:Activity/t:Id"));
  // Skips the first 14 characters, the date and the hour, because the hour depends on the
  // machine's time zone.
  EXPECT_EQ(starts[1].substr(14), "00:30Z") << starts[1];
  EXPECT_EQ(tcx.all("//t:Lap/t:TotalTimeSeconds"), (std::vector<std::string>{"30", "30"}));
  EXPECT_EQ(tcx.all("//t:Lap/t:DistanceMeters"), (std::vector<std::string>{"750", "750"}));
  // The drafts carry running totals, 12 calories and 1500 m at second 60; each lap has to get its
  // own share, 6 and 750.
  EXPECT_EQ(tcx.all("//t:Lap/t:Calories"), (std::vector<std::string>{"6", "6"}));
  EXPECT_EQ(tcx.all("//t:Lap[1]/t:Track/t:Trackpoint").size(), 30u);
  EXPECT_EQ(tcx.all("//t:Lap[2]/t:Track/t:Trackpoint").size(), 30u);

  const rs::test::FitSummary fit(TcxExports::newestFitFile());
  ASSERT_EQ(fit.problems(), "");
  ASSERT_EQ(fit.laps().size(), 2u);
  const std::string notes[] = {"warm up", "Z3 at 200 W, 90 rpm"};
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const auto& lap = fit.laps()[k];
    EXPECT_EQ(lap["totalElapsedTime"], 30);
    EXPECT_NEAR(lap["totalDistance"].get<double>(), 750, 0.01);
    EXPECT_EQ(lap["totalCalories"], 6);
    // The note sits among the lap's developer fields; searching their dumped text avoids relying
    // on the field's key.
    EXPECT_EQ(lap["developerFields"].dump().find(notes[k]) != std::string::npos, true) << lap.dump();
  }
  EXPECT_EQ(fit.session()["numLaps"], 2);
  EXPECT_EQ(fit.session()["totalElapsedTime"], 60);
  EXPECT_NEAR(fit.session()["totalDistance"].get<double>(), 1500, 0.01);
  EXPECT_EQ(fit.session()["totalCalories"], 12);
}

TEST_F(WorkoutRecoveryTest, ARecoveredWorkoutKeepsItsLaps) {
  WorkoutSession session;
  // Ridden before any lap is begun, these 20 seconds become a first lap without a note, so the two
  // laps below have one note between them.
  ride(session, 20);
  session.beginLap("Z2");
  ride(session, 27);
  restart(unreachableApi());
  ASSERT_TRUE(fileWritten());
  const rs::test::TcxDocument tcx(TcxExports::newestFile());
  EXPECT_EQ(tcx.all("//t:Lap/t:TotalTimeSeconds"), (std::vector<std::string>{"20", "20"}))
      << "the second lap up to the last checkpoint, at 40 s";
  EXPECT_EQ(tcx.all("//t:Lap/t:Notes"), (std::vector<std::string>{"Z2"}));
  const rs::test::FitSummary fit(TcxExports::newestFitFile());
  ASSERT_EQ(fit.problems(), "");
  EXPECT_EQ(fit.laps().size(), 2u);
}

TEST_F(WorkoutRecoveryTest, WorkoutsOfOneSecondGetFilesOfTheirOwnAndNoneReplacesAnother) {
  const fs::path folder = dataDir / "exports";
  fs::create_directories(folder);
  // Takes the name -2 for FIT alone. A workout's TCX and FIT files share a stem, so a number can
  // be used only if both names are free.
  std::ofstream(folder / "2026-12-29_10-00-00_555-2.fit") << "another module's file";
  std::vector<std::string> told;
  for (int k = 0; k < 3; ++k) {
    WorkoutSession session;
    // The sessions share a start time and an account, so their names collide; lengths of 20, 30
    // and 40 seconds tell the files apart afterwards.
    session.end(ride(session, 20 + k * 10).record);
    ASSERT_TRUE(fileWritten());
    told.push_back(fs::path(TcxExports::newestFile()).filename().string());
    EXPECT_EQ(fs::path(TcxExports::newestFitFile()).stem(), fs::path(TcxExports::newestFile()).stem());
  }
  EXPECT_EQ(told, (std::vector<std::string>{"2026-12-29_10-00-00_555.tcx", "2026-12-29_10-00-00_555-3.tcx",
                                            "2026-12-29_10-00-00_555-4.tcx"}))
      << "-2 is taken by another module's FIT file";
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(rs::test::TcxDocument(folder / told[k]).first("//t:Lap/t:TotalTimeSeconds"), std::to_string(20 + k * 10));
  std::ifstream other(folder / "2026-12-29_10-00-00_555-2.fit");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "another module's file");
  EXPECT_FALSE(fs::exists(folder / "2026-12-29_10-00-00_555-2.tcx")) << "its reservation is given back";
}

TEST_F(WorkoutRecoveryTest, AWorkoutItsActivityWouldNotKeepIsRemovedWithoutARecord) {
  WorkoutSession session;
  const auto last = ride(session, 12);
  ASSERT_FALSE(last.kept);
  restart(unreachableApi());
  EXPECT_TRUE(stored("555").empty());
  // Counting the set-aside ones too shows that the checkpoint is deleted and not merely put by.
  EXPECT_EQ(checkpoints(true), 0u);
  EXPECT_NE(runLog().find("运动记录未恢复"), std::string::npos);
}

TEST_F(WorkoutRecoveryTest, AnEndedOrDiscardedWorkoutLeavesNothingToRecover) {
  WorkoutSession ended;
  const auto last = ride(ended, 31);
  ended.end(last.record);
  EXPECT_EQ(checkpoints(), 0u) << "the stored record took the checkpoint's place";
  EXPECT_EQ(stored("555").size(), 1u);
  // A late draft must not bring the checkpoint back, or the next start would find an already
  // stored workout to recover.
  ended.checkpoint(last);
  EXPECT_EQ(checkpoints(), 0u) << "an ended workout keeps no checkpoint";
  ASSERT_TRUE(fileWritten());
  // A session that ends normally still has its whole track, so the file gets all 31 points,
  // although the record handed to end() comes from the checkpoint at second 30.
  EXPECT_EQ(rs::test::TcxDocument(TcxExports::newestFile()).all("//t:Trackpoint").size(), 31u);

  WorkoutSession discarded;
  const auto draft = ride(discarded, 21);
  ASSERT_EQ(checkpoints(), 1u);
  discarded.discard();
  EXPECT_EQ(checkpoints(), 0u);
  discarded.checkpoint(draft);
  EXPECT_EQ(checkpoints(), 0u) << "a discarded workout keeps no checkpoint";

  restart(unreachableApi());
  EXPECT_EQ(stored("555").size(), 1u);

  // A record its HUD hands over after all still goes out.
  WorkoutSession late;
  const auto lateDraft = ride(late, 21);
  // Discarding drops the checkpoint but leaves the session able to end, so this record is stored
  // as the second one.
  late.discard();
  late.end(lateDraft.record);
  EXPECT_EQ(stored("555").size(), 2u);
}

TEST_F(WorkoutRecoveryTest, TurnedOffNoCheckpointIsKeptAndThoseFoundWaitForALaterStart) {
  WorkoutSession before;
  ride(before, 30);
  // With the setting off, the checkpoint of the earlier run is neither recovered nor deleted, only
  // counted in the log.
  restart(unreachableApi(false));
  EXPECT_FALSE(WorkoutRecovery::enabled());
  EXPECT_TRUE(stored("555").empty());
  EXPECT_EQ(checkpoints(), 1u);
  EXPECT_NE(runLog().find("1 checkpoints are left for a later start"), std::string::npos);
  WorkoutSession off;
  ride(off, 30);
  // An id of 0 means that no checkpoint was made, so the count stays at the one from before.
  EXPECT_EQ(off.checkpointId(), 0);
  EXPECT_EQ(checkpoints(), 1u);

  restart(unreachableApi(true));
  EXPECT_EQ(stored("555").size(), 1u);
}

TEST_F(WorkoutRecoveryTest, CheckpointsOfANewerBuildOrDamagedAreSetAsideOnceWithALogLine) {
  // A case edits the saved checkpoint and names a piece of the log line this has to produce. Rows
  // set aside by earlier cases stay in the table, so the later content updates are limited to
  // set_aside = 0 and touch just the current one. The endless case spoils both distance and
  // duration, and the expected line names the duration, so that has to be checked first.
  const struct {
    const char* name;
    const char* sql;
    const char* logged;
  } cases[] = {
      {"newer", "UPDATE workout_checkpoint SET format = 3", "(from a newer build (format 3)) is set aside"},
      {"damaged", "UPDATE workout_checkpoint SET content = 'not json'", "(its content is not a JSON object)"},
      {"track", "UPDATE workout_checkpoint_point SET metres = 'far'", "(a damaged track point at second 1)"},
      {"no date", "UPDATE workout_checkpoint SET content = json_set(content, '$.record.startTime', '9999-99-99 99:99:99') WHERE set_aside = 0",
       "(a start time of"},
      {"backwards", "UPDATE workout_checkpoint SET content = json_set(content, '$.record.sumDuration', '-5') WHERE set_aside = 0",
       "(a duration of \"-5\")"},
      {"endless", "UPDATE workout_checkpoint SET content = json_set(content, '$.record.sumMileage', 'nan', "
                  "'$.record.sumDuration', '1e30') WHERE set_aside = 0",
       "(a duration of \"1e30\")"},
      {"no number", "UPDATE workout_checkpoint SET content = json_set(content, '$.record.sumMileage', 'nan') WHERE set_aside = 0",
       "(a distance of \"nan\")"},
      {"too far", "UPDATE workout_checkpoint SET content = json_set(content, '$.record.sumMileage', '1e9') WHERE set_aside = 0",
       "(a distance of \"1e9\")"},
      {"no end", "UPDATE workout_checkpoint SET content = json_remove(content, '$.endTime') WHERE set_aside = 0", "(no text \"endTime\")"},
      {"no calories", "UPDATE workout_checkpoint SET content = json_remove(content, '$.record.sumCalorie') WHERE set_aside = 0",
       "(no text \"sumCalorie\")"},
      {"too fast", "UPDATE workout_checkpoint_point SET speed = 1e6 WHERE second = 7",
       "(a damaged track point at second 7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkoutSession session;
    ride(session, 30);
    damage(c.sql);
    start(unreachableApi());
    EXPECT_NE(runLog().find(c.logged), std::string::npos) << runLog();
    EXPECT_TRUE(stored("555").empty());
    EXPECT_EQ(checkpoints(), 0u);
    restart(unreachableApi());
    EXPECT_EQ(runLog().find("运动检查点无法恢复"), std::string::npos) << "set aside once, not again";
  }
  // One row per case is still there, so setting aside takes a checkpoint out of recovery without
  // deleting it.
  EXPECT_EQ(checkpoints(true), std::size(cases));
}

}  // namespace
