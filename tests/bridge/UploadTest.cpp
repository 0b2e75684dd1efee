#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/SportDataUploader.h"
#include "platform/Database.h"
#include "platform/HttpClient.h"
#include "support/ModuleFixture.h"
#include "support/PeerProcess.h"

namespace {

using Form = std::vector<std::pair<std::string, std::string>>;

class UploadTest : public ModuleFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.running()) << peer.startError();
    ModuleSettings settings;
    settings.apiBaseUrl = peer.baseUrl() + "/pedalix/new/api";
    apiSettings = settings;
    start(settings);
    signIn("77", "secret-token-77");
  }
  void signIn(const std::string& account, const std::string& token) {
    call("AppToScene", "obtainUserInfo", account + ",Rider" + account + ",http://pics/a.jpg," + token + ",bike");
    pump([] { return true; }, 0.05);
  }
  bool arrived(std::size_t count) {
    return pump([&] { return peer.records().size() >= count && SportDataUploader::inFlight() == 0; });
  }
  void workout(const std::string& mileage, int maxHeart, const std::string& heartList = "90,95") {
    Config::postSportData({"2026-12-29 10:00:00", mileage, "88", "1", "600", "1234", "20.5,21", "60,61", heartList,
                           maxHeart});
  }
  static Form formOf(const nlohmann::json& record) {
    Form form;
    for (const auto& pair : record["form"]) form.emplace_back(pair[0], pair[1]);
    return form;
  }
  rs::test::PeerProcess peer;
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
  EXPECT_EQ(records[0]["rawBody"], rs::formUrlEncode(expected));
  EXPECT_EQ(records[0]["headers"]["authorization"], "Bearer secret-token-77");
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);
}

TEST_F(UploadTest, HeartDataGoesOnlyAboveFifty) {
  workout("1", 50);
  ASSERT_TRUE(arrived(1));
  const Form form = formOf(peer.records()[0]);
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
  AppToScene::tellAppBack();
  ASSERT_TRUE(arrived(1));
  EXPECT_EQ(formOf(peer.records()[0])[2], (std::pair<std::string, std::string>{"sumMileage", "2.5"}));
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);
}

TEST_F(UploadTest, TwoFailedWorkoutsBothArriveWithTheirOwnHeartData) {
  ASSERT_TRUE(peer.setMode("drop"));
  workout("3", 130, "120,130");
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }));
  workout("4", 0, "");
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }));
  EXPECT_EQ(SportDataUploader::storedCount("77"), 2u);

  ASSERT_TRUE(peer.setMode("normal"));
  SportDataUploader::uploadLocalData();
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
  ASSERT_TRUE(peer.setMode("stall", 1));
  const auto started = std::chrono::steady_clock::now();
  workout("2", 0);
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }, 14));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(9));
  EXPECT_EQ(SportDataUploader::storedCount("77"), 1u);
  SportDataUploader::uploadLocalData();
  ASSERT_TRUE(arrived(1));
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);
}

TEST_F(UploadTest, AnUploadOutlivesASceneChange) {
  workout("5", 0);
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
  pump([] { return false; }, 0.5);
  EXPECT_TRUE(peer.records().empty()) << "another account's record must not be sent";
  EXPECT_EQ(SportDataUploader::storedCount("77"), 1u);

  signIn("77", "token-77-new");
  ASSERT_TRUE(arrived(1));
  const auto record = peer.records()[0];
  EXPECT_EQ(formOf(record)[0].second, "77");
  EXPECT_EQ(record["headers"]["authorization"], "Bearer token-77-new");
}

TEST_F(UploadTest, TheTokenIsNeverStoredNorLogged) {
  ASSERT_TRUE(peer.setMode("error500"));
  workout("7", 0);
  ASSERT_TRUE(pump([] { return SportDataUploader::inFlight() == 0; }));
  module.reset();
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
  workout(std::string(64 * 1024, '9'), 0);
  ASSERT_TRUE(arrived(1));
  EXPECT_EQ(SportDataUploader::storedCount(), 0u);
  bool loggedFailure = false;
  for (const auto& [line, kind] : logLines) loggedFailure |= kind == rs::LogKind::Error;
  EXPECT_TRUE(loggedFailure);
}

TEST_F(UploadTest, ACorruptStoreIsMovedAsideAndTheNextWorkoutIsStillKept) {
  module.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(dataDir / (std::string("ridescene.db") + suffix));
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

}  // namespace
