/*
 * Sends workouts to a reference service in a peer process and checks what arrives, what stays in
 * ridescene.db and what is logged. Config::postSportData hands a workout to SportDataUploader;
 * while the service fails, the record stays stored, and a later uploadLocalData, sign-in or visit
 * to the loading screen sends it again. Records belong to an account and go out with the token of
 * its current sign-in. Most tests set the service's mode, start an upload, pump until nothing is
 * in flight and then compare the service's records with the stored count.
 */
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/SportDataUploader.h"
#include "bridge/WorkoutRecordStore.h"
#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/store/Database.h"
#include "support/HostRun.h"
#include "support/ModuleFixture.h"
#include "support/PeerProcess.h"
#include "support/TestAuthority.h"

namespace {

using Form = std::vector<std::pair<std::string, std::string>>;

// Fixed, because the log names a workout by its start time and the tests search for that text.
constexpr const char* kStartTime = "2026-12-29 10:00:00";

// Another process's connection to the store file, holding its write lock until released.
class StoreLocker {
 public:
  // A failed open or a lock held by someone else leaves `locked_` false instead of throwing, so a
  // test has to assert locked() before it relies on the lock.
  explicit StoreLocker(const std::filesystem::path& file) {
    if (sqlite3_open(file.string().c_str(), &db_) != SQLITE_OK) return;
    locked_ = exec("BEGIN EXCLUSIVE") && exec("SELECT count(*) FROM sqlite_schema");
  }
  // Closing the connection rolls back an open transaction, so destroying the locker frees the
  // store even without release().
  ~StoreLocker() { sqlite3_close(db_); }
  // A copy would close the same connection twice.
  StoreLocker(const StoreLocker&) = delete;
  StoreLocker& operator=(const StoreLocker&) = delete;

  bool locked() const { return locked_; }
  void release() {
    if (locked_) exec("ROLLBACK");
    locked_ = false;
  }
  // Workout records in the file as this connection sees it.
  long records() {
    sqlite3_stmt* count = nullptr;
    // Stays -1 when the query fails, so a failure cannot pass for an empty table.
    long rows = -1;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM workout_record", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
      rows = sqlite3_column_int(count, 0);
    // Needed on both paths: sqlite3_close refuses to close a connection with an unfinished
    // statement, and the lock would then outlive the locker.
    sqlite3_finalize(count);
    return rows;
  }

 private:
  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  sqlite3* db_ = nullptr;
  bool locked_ = false;
};

void removeStoreFiles(const std::filesystem::path& dataDir) {
  // The -wal and -shm files belong to the old database and must not be left beside a new file of
  // the same name. Removing a file that does not exist is no error.
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(dataDir / (std::string("ridescene.db") + suffix));
}

// A module that uploads to a reference service; each fixture starts the service it needs.
class UploadFixture : public ModuleFixture {
 protected:
  // Left empty so that each derived fixture starts the module itself, once the address of its
  // service is known.
  void SetUp() override {}
  static ModuleSettings settingsFor(const rs::test::PeerProcess& service) {
    ModuleSettings settings;
    settings.apiBaseUrl = service.baseUrl() + "/pedalix/new/api";
    return settings;
  }
  void signIn(const std::string& account, const std::string& token) {
    // The host's sign-in is one text with commas between account, name, picture, token and
    // machine.
    call("AppToScene", "obtainUserInfo", account + ",Rider" + account + ",http://pics/a.jpg," + token + ",bike");
    pump([] { return true; }, 0.05);
  }
  bool arrivedAt(const rs::test::PeerProcess& service, std::size_t count) {
    // Both conditions matter: the service has the record before the module has dealt with the
    // answer, and the stored count is settled only once nothing is in flight.
    return pump([&] { return service.records().size() >= count && SportDataUploader::inFlight() == 0; });
  }
  bool uploadsEnded() {
    // Holds after a failed upload as well as a delivered one; the stored count and the service's
    // records tell which it was.
    return pump([] { return SportDataUploader::inFlight() == 0; });
  }
  static void workout(const std::string& mileage, int maxHeart, const std::string& heartList = "90,95") {
    // The fixed values are 88 calories, device type 1, 600 seconds and 1234 turns. `heartList`
    // reaches the form only when `maxHeart` is above 50.
    Config::postSportData({kStartTime, mileage, "88", "1", "600", "1234", "20.5,21", "60,61", heartList, maxHeart});
  }
  static Form formOf(const nlohmann::json& record) {
    Form form;
    // Keeps the order in which the fields were sent, so tests can compare whole forms and find the
    // account at index 0 and the mileage at index 2.
    for (const auto& pair : record["form"]) form.emplace_back(pair[0], pair[1]);
    return form;
  }
  std::string logFile() const {
    std::ifstream in(dataDir / "outLog.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::size_t loggedCount(const std::string& part) const {
    return static_cast<std::size_t>(std::count_if(logLines.begin(), logLines.end(), [&](const auto& line) {
      // `logLines` holds pairs of a line and its kind; only the line is searched.
      return line.first.find(part) != std::string::npos;
    }));
  }
};

class UploadTest : public UploadFixture {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // service.
    ASSERT_TRUE(peer.running()) << peer.startError();
    apiSettings = settingsFor(peer);
    start(apiSettings);
    signIn("77", "secret-token-77");
  }
  bool arrived(std::size_t count) { return arrivedAt(peer, count); }
  rs::test::PeerProcess peer;
  // Kept so that a test can restart the module against the same service.
  ModuleSettings apiSettings;
};

TEST_F(UploadTest, AFinishedWorkoutArrivesByteForByteWithTheBearerToken) {
  workout("4.99", 51, "100,120");
  ASSERT_TRUE(arrived(1));
  const auto records = peer.records();
  ASSERT_EQ(records.size(), 1u);
  const Form expected = {{"accountId", "77"},         {"startTime", "2026-12-29 10:00:00"},
                         {"sumMileage", "4.99"},      {"sumDuration", "600"},
                         {"sumCalorie", "88"},        {"deviceType", "1"},
                         {"turns", "1234"},           {"paceList", "20.5,21"},
                         {"rpmList", "60,61"},        {"heartList", "100,120"},
                         {"maxHeart", "51"}};
  EXPECT_EQ(formOf(records[0]), expected);
  // The fields alone would not show a difference in escaping, so the body is also compared as it
  // was sent.
  EXPECT_EQ(records[0]["rawBody"], rs::formUrlEncode(expected));
  EXPECT_EQ(records[0]["headers"]["authorization"], "Bearer secret-token-77");
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);
}

TEST_F(UploadTest, HeartDataGoesOnlyAboveFifty) {
  workout("1", 50);
  ASSERT_TRUE(arrived(1));
  const Form form = formOf(peer.records()[0]);
  // A maximum of 50 is not above fifty, so heartList and maxHeart are left out: 11 fields become
  // 9, and rpmList is the last.
  ASSERT_EQ(form.size(), 9u);
  EXPECT_EQ(form.back().first, "rpmList");
}

TEST_F(UploadTest, AFailedUploadIsKeptAndSentAgainFromTheLoadingScreen) {
  ASSERT_TRUE(peer.setMode("error500"));
  workout("2.5", 120);
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }));
  EXPECT_EQ(SportDataUploader::storedCount("77"), 1u);
  EXPECT_TRUE(peer.records().empty());

  ASSERT_TRUE(peer.setMode("normal"));
  // Opens the loading screen, which sends what is stored; the test does not call uploadLocalData
  // itself.
  AppToScene::tellAppBack();
  ASSERT_TRUE(arrived(1));
  EXPECT_EQ(formOf(peer.records()[0])[2], (std::pair<std::string, std::string>{"sumMileage", "2.5"}));
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);
}

TEST_F(UploadTest, TwoFailedWorkoutsBothArriveWithTheirOwnHeartData) {
  ASSERT_TRUE(peer.setMode("drop"));
  workout("3", 130, "120,130");
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }));
  // This workout has no heart data. Its nine fields further down show that nothing of the first
  // record's heart data slipped into it.
  workout("4", 0, "");
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }));
  EXPECT_EQ(SportDataUploader::storedCount("77"), 2u);

  ASSERT_TRUE(peer.setMode("normal"));
  SportDataUploader::uploadLocalData();
  // The records arrive in the order in which the workouts were made, and the indexes below rely on
  // that.
  ASSERT_TRUE(arrived(2));
  const auto records = peer.records();
  ASSERT_EQ(records.size(), 2u);
  const Form first = formOf(records[0]);
  const Form second = formOf(records[1]);
  EXPECT_EQ(first[2].second, "3");
  ASSERT_EQ(first.size(), 11u);
  EXPECT_EQ(first[9], (std::pair<std::string, std::string>{"heartList", "120,130"}));
  EXPECT_EQ(first[10], (std::pair<std::string, std::string>{"maxHeart", "130"}));
  EXPECT_EQ(second[2].second, "4");
  EXPECT_EQ(second.size(), 9u);
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);
}

TEST_F(UploadTest, AnUnansweredUploadEndsAfterTenSecondsAndIsKept) {
  // The 1 limits the stall to one request, so the second attempt gets through without a change of
  // mode.
  ASSERT_TRUE(peer.setMode("stall", 1));
  const auto started = std::chrono::steady_clock::now();
  workout("2", 0);
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }, 14));
  // One second below the ten of the limit leaves room for timer differences, while the 14 seconds
  // of pumping above leave room for the upload to end.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(9));
  EXPECT_EQ(SportDataUploader::storedCount("77"), 1u);
  SportDataUploader::uploadLocalData();
  ASSERT_TRUE(arrived(1));
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);
}

TEST_F(UploadTest, AnUploadOutlivesASceneChange) {
  workout("5", 0);
  // The scene changes while the post is still in flight; its answer must nevertheless reach the
  // store and clear the record.
  AppToScene::tellAppBack();
  ASSERT_TRUE(arrived(1));
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);
}

TEST_F(UploadTest, ARecordWaitsForItsOwnAccountAcrossARestart) {
  ASSERT_TRUE(peer.setMode("error500"));
  workout("6", 0);
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }));
  ASSERT_TRUE(peer.setMode("normal"));

  restart(apiSettings);
  signIn("88", "token-88");
  // The condition never holds, so this lets half a second pass in which a wrongly sent record
  // would arrive.
  pump([] { return false; }, 0.5);
  EXPECT_TRUE(peer.records().empty()) << "another account's record must not be sent";
  EXPECT_EQ(SportDataUploader::storedCount("77"), 1u);

  signIn("77", "token-77-new");
  ASSERT_TRUE(arrived(1));
  const auto record = peer.records()[0];
  EXPECT_EQ(formOf(record)[0].second, "77");
  // The record goes out with the token of the new sign-in, not the one in force when the workout
  // was made.
  EXPECT_EQ(record["headers"]["authorization"], "Bearer token-77-new");
}

TEST_F(UploadTest, StoredRecordsNoWorkoutCanHaveMadeAreSetAsideAndNeverPosted) {
  ASSERT_TRUE(peer.setMode("error500"));
  workout("6", 0);
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }));
  ASSERT_TRUE(peer.setMode("normal"));
  // Built with the same function the upload uses, from the same values as the workout above, so it
  // equals the one form that may arrive.
  const Form good = Config::sportForm({kStartTime, "6", "88", "1", "600", "1234", "20.5,21", "60,61", "90,95", 0}, "77");
  const auto with = [&good](const std::string& key, const std::string& value) {
    Form form = good;
    const auto it = std::find_if(form.begin(), form.end(), [&key](const auto& field) { return field.first == key; });
    // `good` has a maximum heart rate of 0 and therefore no maxHeart field, so that case appends
    // the field; the others overwrite one.
    if (it == form.end()) form.emplace_back(key, value);
    else it->second = value;
    return form;
  };
  // Each form breaks one thing: no fields at all, an impossible date, a negative duration, a
  // mileage that is no number, a duration out of range, a heart rate out of range, and a form cut
  // off after three fields.
  const Form damaged[] = {
      {},
      with("startTime", "9999-99-99 99:99:99"),
      with("sumDuration", "-5"),
      with("sumMileage", "nan"),
      with("sumDuration", "1e30"),
      with("maxHeart", "900"),
      Form(good.begin(), good.begin() + 3),
  };
  // Written straight into the store, past the check a workout meets when it is posted, so that the
  // next run finds them as stored records.
  for (const Form& form : damaged) ASSERT_TRUE(WorkoutRecordStore(*SportDataUploader::database()).add("77", form));

  restart(apiSettings);
  signIn("77", "token-77");
  ASSERT_TRUE(arrived(1));
  // arrived(1) is satisfied by the good record alone; the extra half second gives a damaged one
  // time to show up.
  pump([] { return false; }, 0.5);
  ASSERT_EQ(peer.records().size(), 1u) << nlohmann::json(peer.records()).dump();
  EXPECT_EQ(formOf(peer.records()[0]), good);
  WorkoutRecordStore store(*SportDataUploader::database());
  EXPECT_EQ(store.count(), 0u);
  // Set aside means kept but no longer counted as waiting: all seven are still there while count()
  // is 0.
  EXPECT_EQ(store.setAsideCount(), std::size(damaged));
  EXPECT_EQ(loggedCount("运动记录已损坏: stored record"), std::size(damaged));

  // A record a HUD hands over that no workout can have made is kept aside, not posted.
  Config::postSportData({"2026-02-30 10:00:00", "3", "88", "1", "600", "1234", "20.5,21", "60,61", "", 0});
  // The workout above is dated 30 February, a day that does not exist, so it joins the seven set
  // aside before.
  pump([] { return false; }, 0.3);
  EXPECT_EQ(peer.records().size(), 1u);
  EXPECT_EQ(WorkoutRecordStore(*SportDataUploader::database()).setAsideCount(), std::size(damaged) + 1);
}

TEST_F(UploadTest, TheTokenIsNeverStoredNorLogged) {
  ASSERT_TRUE(peer.setMode("error500"));
  workout("7", 0);
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }));
  // Closing the module writes the pending log lines, so the search below covers them too.
  module.reset();
  // Goes through each entry of the data folder, the database and the log file among them, and
  // searches the raw bytes.
  for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().find("secret-token-77"), std::string::npos) << entry.path();
  }
  for (const auto& [line, kind] : logLines) EXPECT_EQ(line.find("secret-token-77"), std::string::npos) << line;
}

TEST_F(UploadTest, AnInvalidBaseUrlFailsAndKeepsTheRecord) {
  ModuleSettings settings;
  // The address is well formed but its scheme is not HTTP, so the upload has to end as a failure
  // and not hang or lose the record.
  settings.apiBaseUrl = "ftp://127.0.0.1:1/pedalix/new/api";
  restart(settings);
  workout("8", 0);
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }));
  EXPECT_EQ(SportDataUploader::storedCount(), 1u);
}

TEST_F(UploadTest, AWorkoutThatCannotBeStoredStillGoesOutAndTheFailureIsLogged) {
  rs::Database* db = SportDataUploader::database();
  ASSERT_NE(db, nullptr);
  // No page more than the file has now: the next write finds the disk full.
  auto pages = db->prepare("PRAGMA page_count");
  ASSERT_TRUE(pages.step());
  ASSERT_TRUE(db->exec("PRAGMA max_page_count = " + std::to_string(pages.columnInt(0))));
  // The 64 KiB heart list cannot fit into pages the file already has. A small workout might still
  // find room in them, and the write would then succeed.
  workout("8", 90, std::string(64 * 1024, '9'));
  ASSERT_TRUE(arrived(1));
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);
  bool loggedFailure = false;
  for (const auto& [line, kind] : logLines) loggedFailure |= kind == rs::LogKind::Error;
  EXPECT_TRUE(loggedFailure);
}

TEST_F(UploadTest, ACorruptStoreIsMovedAsideAndTheNextWorkoutIsStillKept) {
  module.reset();
  removeStoreFiles(dataDir);
  // Without SQLite's header these 8192 bytes are no database, and opening them as one fails.
  std::ofstream(dataDir / "ridescene.db", std::ios::binary) << std::string(8192, 'x');
  restart(apiSettings);
  bool movedAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir))
    movedAside |= entry.path().filename().string().rfind("ridescene.db.corrupt", 0) == 0;
  EXPECT_TRUE(movedAside);
  signIn("77", "secret-token-77");
  ASSERT_TRUE(peer.setMode("error500"));
  workout("9", 0);
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }));
  EXPECT_EQ(SportDataUploader::storedCount("77"), 1u);
}

// ---- what the service answers, and where the form goes ----

TEST_F(UploadTest, ARedirectOrANotModifiedAnswerIsNoDeliveryAndTheFormGoesNowhereElse) {
  // Grows by one in each round, when the mode is normal again. A redirect that was followed would
  // raise the service's count before that.
  std::size_t delivered = 0;
  // A 307 asks the client to repeat the POST with its body elsewhere, while clients usually turn a
  // 302 into a GET; neither may be followed. A 304 carries no record of delivery either.
  for (const char* mode : {"redirect302", "redirect307", "notModified"}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(peer.setMode(mode));
    workout("4.4", 120, "100,120");
    ASSERT_TRUE(uploadsEnded());
    EXPECT_EQ(SportDataUploader::storedCount("77"), 1u) << "the record must stay";
    EXPECT_EQ(peer.records().size(), delivered) << "the form went where the service did not name";

    ASSERT_TRUE(peer.setMode("normal"));
    SportDataUploader::uploadLocalData();
    ASSERT_TRUE(arrived(++delivered));
    EXPECT_EQ(SportDataUploader::storedCount(), 0u);
  }
  for (const auto& record : peer.records()) {
    EXPECT_EQ(record["route"], "/pedalix/new/api/saveUserSportData");
    EXPECT_EQ(formOf(record).back(), (std::pair<std::string, std::string>{"maxHeart", "120"}));
  }
}

// ---- a delivered record and a store that cannot be written ----

TEST_F(UploadTest, ADeliveredRecordIsNeverSentAgainWhileItsRemovalWaitsForTheStore) {
  ASSERT_TRUE(peer.setMode("error500"));
  workout("3.1", 0);
  ASSERT_TRUE(uploadsEnded());
  ASSERT_TRUE(peer.setMode("normal"));
  // Taken only after the record was stored. From here the post can succeed while the removal of
  // its row fails.
  StoreLocker locker(dataDir / "ridescene.db");
  ASSERT_TRUE(locker.locked());
  // A starting value, so that the limit below counts only failures caused by the lock.
  const std::size_t failedWritesBefore = loggedCount("数据库操作失败");

  SportDataUploader::uploadLocalData();
  ASSERT_TRUE(arrived(1));
  EXPECT_TRUE(logged("运动记录删除失败"));
  // Ten seconds of frames, a sign-in and a visit of the loading screen: each would send a stored record.
  runFor(10);
  signIn("77", "secret-token-77");
  AppToScene::tellAppBack();
  pump([] { return false; }, 0.5);
  EXPECT_EQ(peer.records().size(), 1u);
  // Read through the locker's own connection, since the module's stored count could leave out a
  // record it knows to be delivered.
  EXPECT_EQ(locker.records(), 1) << "the record is still in the file";
  // Ten seconds of frames bring fewer than ten failed writes, so attempts at the removal have to
  // be spaced out and not tied to frames.
  EXPECT_LT(loggedCount("数据库操作失败") - failedWritesBefore, 10u) << "the removal must not be tried every frame";

  locker.release();
  // Long enough for the next attempt at the removal to come round after the lock is gone.
  runFor(31);
  EXPECT_EQ(SportDataUploader::storedCount(), 0u) << "removed once the store could be written";
  EXPECT_EQ(peer.records().size(), 1u);
}

TEST_F(UploadTest, ARunEndingBeforeTheRemovalSaysSoAndTheNextRunSendsTheRecordOnceMore) {
  ASSERT_TRUE(peer.setMode("error500"));
  workout("3.2", 0);
  ASSERT_TRUE(uploadsEnded());
  ASSERT_TRUE(peer.setMode("normal"));
  auto locker = std::make_unique<StoreLocker>(dataDir / "ridescene.db");
  ASSERT_TRUE(locker->locked());
  SportDataUploader::uploadLocalData();
  ASSERT_TRUE(arrived(1));

  // The lock is still held, so closing cannot remove the row, and what the module knows of the
  // delivery ends with it.
  module.reset();
  EXPECT_TRUE(logged("the next run may send it once more"));
  EXPECT_NE(logFile().find(std::string("the workout of ") + kStartTime + " was delivered but is still stored"),
            std::string::npos)
      << logFile();
  // Frees the store before the next run opens it; otherwise that run would fall back to memory and
  // find no record to send.
  locker.reset();

  restart(apiSettings);
  signIn("77", "secret-token-77");
  ASSERT_TRUE(arrived(2));
  pump([] { return false; }, 0.3);
  // Two copies are the accepted outcome here: the row survived, and nothing in the store says it
  // was delivered.
  EXPECT_EQ(peer.records().size(), 2u);
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);
}

// ---- a store that cannot be used ----

struct UnusableStore {
  const char* name;
  // Makes the store file in `dataDir` unusable; what it returns keeps it so while alive.
  std::function<std::shared_ptr<void>(const std::filesystem::path& dataDir)> spoil;
};
// GoogleTest calls this to print a parameter; without it a failure would show the struct's raw
// bytes.
void PrintTo(const UnusableStore& c, std::ostream* os) { *os << c.name; }

const UnusableStore kUnusableStores[] = {
    {"OfANewerBuild",
     [](const std::filesystem::path& dataDir) {
       sqlite3* db = nullptr;
       sqlite3_open((dataDir / "ridescene.db").string().c_str(), &db);
       // user_version is a number SQLite leaves to the application; 99 stands for a store written
       // by a newer build.
       sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
       sqlite3_close(db);
       return std::shared_ptr<void>();
     }},
    {"Locked",
     [](const std::filesystem::path& dataDir) {
       // The returned pointer owns the locker, so the lock lasts as long as the test holds on to
       // it.
       return std::static_pointer_cast<void>(std::make_shared<StoreLocker>(dataDir / "ridescene.db"));
     }},
    {"AFolder",
     [](const std::filesystem::path& dataDir) {
       removeStoreFiles(dataDir);
       // A folder takes the place of the file, and SQLite cannot open a folder as a database.
       std::filesystem::create_directories(dataDir / "ridescene.db");
       return std::shared_ptr<void>();
     }},
    // Runs as root in CI, where permission bits stop no write: a path below a plain file stops anyone.
    {"Unwritable",
     [](const std::filesystem::path& dataDir) {
       removeStoreFiles(dataDir);
       std::ofstream(dataDir / "plain") << "x";
       // The link leads below a regular file, a path that can be neither opened nor created by any
       // user.
       std::filesystem::create_symlink(dataDir / "plain" / "ridescene.db", dataDir / "ridescene.db");
       return std::shared_ptr<void>();
     }},
};

class UnusableStoreTest : public UploadTest, public ::testing::WithParamInterface<UnusableStore> {};

TEST_P(UnusableStoreTest, TheHostLearnsItFromTheLogFileAndALostWorkoutIsNamed) {
  module.reset();
  // Has to live until the end of the test: in the locked case, letting it go would free the store.
  // The other cases return an empty pointer, because what they change stays in the folder.
  const auto keep = GetParam().spoil(dataDir);
  restart(apiSettings);
  signIn("77", "secret-token-77");
  // The upload has to fail, or the record would leave memory by being delivered and no loss would
  // be reported at closing.
  ASSERT_TRUE(peer.setMode("error500"));
  workout("5.5", 0);
  ASSERT_TRUE(uploadsEnded());
  runFor(0.1);
  const std::string during = logFile();
  EXPECT_NE(during.find("数据库无法使用，本次运行改用内存: " + (dataDir / "ridescene.db").string()), std::string::npos)
      << during;
  EXPECT_NE(during.find(std::string("运动记录仅保存在内存中: the workout of ") + kStartTime), std::string::npos)
      << during;

  module.reset();
  // A record held in memory ends with the module, so the log written at closing has to name the
  // workout by its start time.
  EXPECT_NE(logFile().find(std::string("运动记录丢失: the workout of ") + kStartTime + " was kept in memory only"),
            std::string::npos)
      << logFile();
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableStoreTest, ::testing::ValuesIn(kUnusableStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UploadTest, AStoreLockedAtTheStartIsUsedOnceFreeAndItsRecordsMoveIntoIt) {
  module.reset();
  // Locked before the restart, so the module finds the store busy when it opens and begins with a
  // database in memory.
  StoreLocker locker(dataDir / "ridescene.db");
  ASSERT_TRUE(locker.locked());
  restart(apiSettings);
  signIn("77", "secret-token-77");
  ASSERT_FALSE(SportDataUploader::database()->persistent());
  ASSERT_TRUE(peer.setMode("error500"));
  workout("6.1", 0);
  ASSERT_TRUE(uploadsEnded());
  workout("6.2", 0);
  ASSERT_TRUE(uploadsEnded());

  // Freeing the lock alone changes nothing yet; the module goes back to the file when the next
  // workout is posted.
  locker.release();
  ASSERT_TRUE(peer.setMode("normal"));
  SportDataUploader::uploadLocalData();  // the post of 6.1 runs from memory...
  workout("6.3", 0);                     // ...while the next workout finds the file usable again
  EXPECT_TRUE(SportDataUploader::database()->persistent());
  EXPECT_TRUE(logged("数据库恢复可用"));
  // Three workouts and three arrivals: the move into the file must neither lose 6.2 nor repeat
  // 6.1, whose post was under way.
  ASSERT_TRUE(arrived(3));
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);

  module.reset();
  EXPECT_FALSE(logged("运动记录丢失"));
  restart(apiSettings);
  signIn("77", "secret-token-77");
  pump([] { return false; }, 0.5);
  // A multiset keeps repeats, so a workout sent twice shows up where a set would hide it.
  std::multiset<std::string> mileages;
  for (const auto& record : peer.records()) mileages.insert(formOf(record)[2].second);
  EXPECT_EQ(mileages, (std::multiset<std::string>{"6.1", "6.2", "6.3"})) << "each sent once";
}

TEST_F(UploadTest, ASecondModuleOnTheSameDataFolderRunsWithoutTheStoreAndSaysSo) {
  ASSERT_TRUE(peer.setMode("error500"));
  workout("7.1", 0);
  ASSERT_TRUE(uploadsEnded());
  workout("7.2", 0);
  ASSERT_TRUE(uploadsEnded());
  ASSERT_EQ(SportDataUploader::storedCount("77"), 2u);
  // The service accepts again before the second module starts, so anything that module sent would
  // be recorded.
  ASSERT_TRUE(peer.setMode("normal"));

  // The other module signs the same account in and opens its loading screen: each sends stored records.
  const HostRun other = runHost("0.5 call AppToScene obtainUserInfo 77,Rider77,http://pics/a.jpg,other-token,bike\n"
                                "3 end\n",
                                {"--log", "--api-url", apiSettings.apiBaseUrl}, dataDir);
  // Fatal, because an empty list of records proves nothing if the other host did not run to its
  // end.
  ASSERT_EQ(other.exitCode, 0) << other.standardError;
  EXPECT_NE(other.standardError.find("the store is in use by another module"), std::string::npos)
      << other.standardError;
  EXPECT_TRUE(peer.records().empty());

  // The first module still owns the store and delivers both records, which shows the second one
  // left them alone.
  SportDataUploader::uploadLocalData();
  ASSERT_TRUE(arrived(2));
  pump([] { return false; }, 0.3);
  EXPECT_EQ(peer.records().size(), 2u);
}

// ---- the log of the host's closing wait ----

TEST_F(UploadTest, AnUploadFailingAfterTheLastFrameLeavesItsLineInTheLogFile) {
  ASSERT_TRUE(peer.setMode("drop"));
  workout("8.1", 0);
  // From here on, no frame: the host only runs the network while it waits for the post before it closes.
  ASSERT_TRUE(rs::test::pollUntil(rs::Engine::get().network(), [] { return SportDataUploader::inFlight() == 0; }));
  // No frame follows the failure, so closing is what has to write its line to the file.
  module.reset();
  EXPECT_NE(logFile().find("上传运动数据失败: "), std::string::npos) << logFile();
}

// ---- a server with its own certificate authority ----

class TlsUploadTest : public UploadFixture {
 protected:
  // Starts no module, because each stage of the test needs its own settings, first without the
  // authority and then with it.
  void SetUp() override {
    ASSERT_TRUE(authority.ready()) << authority.error();
    ASSERT_TRUE(peer.running()) << peer.startError();
  }
  ModuleSettings settings(bool trustTheAuthority) const {
    ModuleSettings s = settingsFor(peer);
    // Without the file the module has no reason to accept the service's certificate, and the
    // connection is refused.
    if (trustTheAuthority) s.caFile = authority.caFile();
    return s;
  }
  // Has to be declared before `peer`: members are constructed in the order of declaration, and the
  // service takes its certificate files from the authority.
  rs::test::TestAuthority authority;
  rs::test::PeerProcess peer{rs::test::PeerTls{authority.certFile(), authority.keyFile(), authority.caFile()}};
};

TEST_F(TlsUploadTest, RefusedWithoutTheAuthorityAndKeptThenDeliveredWithIt) {
  start(settings(false));
  signIn("77", "secret-token-77");
  workout("9.1", 0);
  ASSERT_TRUE(uploadsEnded());
  EXPECT_EQ(SportDataUploader::storedCount("77"), 1u);
  EXPECT_TRUE(peer.records().empty());
  EXPECT_TRUE(logged("certificate")) << "the refusal names the certificate";

  restart(settings(true));
  // Signing in is enough to send the record kept from the refused attempt; no new workout is
  // posted.
  signIn("77", "secret-token-77");
  ASSERT_TRUE(arrivedAt(peer, 1));
  EXPECT_EQ(formOf(peer.records()[0])[2].second, "9.1");
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);
}

}  // namespace
