// The store opening a file of arbitrary bytes: any bytes as the store file of the data folder, opened as the module
// opens it, then used as the uploader and the key-value store use it: every stored workout read, one stored and
// removed, texts read and written. Then the file is opened once more, as the next run would.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/WorkoutRecordStore.h"
#include "platform/Database.h"
#include "platform/KeyValueStore.h"
#include "support/ScratchFolder.h"

namespace {

// Accounts read back at most: the file may name any number of them.
constexpr int kAccountsRead = 8;

std::vector<std::string> accountsIn(rs::Database& db) {
  std::vector<std::string> accounts = {"20001"};
  auto select = db.prepare("SELECT DISTINCT account_id FROM workout_record LIMIT " + std::to_string(kAccountsRead));
  while (select.step()) accounts.push_back(select.columnText(0));
  return accounts;
}

void useStore(const std::filesystem::path& file) {
  rs::Database db(file);
  WorkoutRecordStore store(db);
  rs::KeyValueStore texts(db);
  store.count();
  for (const std::string& account : accountsIn(db)) {
    const auto records = store.pendingFor(account, WorkoutRecordStore::InFlight::Include);
    if (records.empty()) continue;
    // The first one is posted and delivered, as the uploader does with it.
    if (store.markInFlight(records.front().id)) store.remove(records.front().id);
  }
  if (const auto id = store.add("20001", {{"accountId", "20001"}, {"startTime", "2024-05-01 07:30:00"}})) {
    store.markInFlight(*id);
    store.clearInFlight(*id);
  }
  texts.getString("startTime");
  texts.setString("startTime", "2024-05-01 07:30:00");
  texts.hasKey("startTime");
  texts.deleteKey("startTime");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = fuzz::ScratchFolder::fresh() / "data";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = rs::Database::fileIn(folder);
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  useStore(file);
  useStore(file);
  return 0;
}
