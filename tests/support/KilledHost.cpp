#include "support/KilledHost.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace rs::test {

using Json = nlohmann::ordered_json;

namespace {

// The sample lists of checkpoint `id`, joined as the record has them, into `record`.
void addSampleLists(sqlite3* db, sqlite3_int64 id, Json& record) {
  static const char* const kNames[3] = {"paceList", "rpmList", "heartList"};
  for (const char* name : kNames) record[name] = "";
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT list, group_concat(value, ',') FROM (SELECT list, value FROM workout_checkpoint_sample "
                         "WHERE checkpoint_id = ?1 ORDER BY list, position) GROUP BY list",
                         -1, &select, nullptr) == SQLITE_OK &&
      sqlite3_bind_int64(select, 1, id) == SQLITE_OK) {
    while (sqlite3_step(select) == SQLITE_ROW) {
      const int list = sqlite3_column_int(select, 0);
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      if (list >= 0 && list < 3 && text) record[kNames[list]] = text;
    }
  }
  sqlite3_finalize(select);
}

// Whether the store file is in write-ahead-log mode: its header's read and write versions are 2 from then on, while
// the host has it open and after.
bool keepsWriteAheadLog(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  char header[20] = {};
  return in.read(header, sizeof header) && header[18] == 2 && header[19] == 2;
}

}  // namespace

Json checkpointIn(const std::filesystem::path& dataDir) {
  sqlite3* db = nullptr;
  Json content = nullptr;
  const std::string file = (dataDir / "ridescene.db").string();
  // Not before the host has turned the file to its write-ahead log: a reader of a new file in the journal's mode
  // could lock the host out of turning it, and the host would then ride on a store in memory.
  if (!keepsWriteAheadLog(file)) return content;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, content FROM workout_checkpoint WHERE set_aside = 0", -1, &select,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(select) == SQLITE_ROW) {
      content = Json::parse(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)), nullptr, false);
      if (content.is_object() && content["record"].is_object())
        addSampleLists(db, sqlite3_column_int64(select, 0), content["record"]);
    }
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return content;
}

SportRecord recordOf(const Json& checkpoint) {
  const Json& r = checkpoint["record"];
  return {r["startTime"], r["sumMileage"], r["sumCalorie"], r["deviceType"], r["sumDuration"],
          r["turns"],     r["paceList"],   r["rpmList"],    r["heartList"],  r["maxHeart"].get<int>()};
}

namespace {

bool farEnough(const Json& checkpoint, int seconds) {
  return checkpoint.is_object() && checkpoint["kept"].get<bool>() &&
         std::stoi(checkpoint["record"]["sumDuration"].get<std::string>()) >= seconds;
}

}  // namespace

Json killOnceCheckpointed(const std::vector<std::string>& arguments, const std::filesystem::path& dataDir,
                          int seconds) {
  std::vector<std::string> all = {RIDESCENE_HOST_BINARY};
  all.insert(all.end(), arguments.begin(), arguments.end());
  all.insert(all.end(), {"--data-dir", dataDir.string()});
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t host = fork();
  if (host < 0) return nullptr;
  if (host == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execv(RIDESCENE_HOST_BINARY, argv.data());
    _exit(127);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until && !farEnough(checkpointIn(dataDir), seconds))
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  kill(host, SIGKILL);
  int status = 0;
  waitpid(host, &status, 0);
  if (!WIFSIGNALED(status)) return nullptr;
  const Json left = checkpointIn(dataDir);
  return farEnough(left, seconds) ? left : Json(nullptr);
}

std::vector<std::filesystem::path> exportedFiles(const std::filesystem::path& dataDir, const std::string& extension) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir / "exports", ec))
    if (entry.path().extension() == extension) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace rs::test
