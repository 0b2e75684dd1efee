// The store opening a file of arbitrary bytes: any bytes as the store file of the data folder, opened as the module
// opens it, then used as the uploader and the key-value store use it: every stored workout read, the oldest of
// each account delivered, one stored, texts read and written. Then the file is opened once more, as the next run
// would.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/WorkoutRecordStore.h"
#include "platform/store/Database.h"
#include "platform/store/KeyValueStore.h"
#include "support/ScratchFolder.h"

namespace {

void useStore(const std::filesystem::path& file) {
  rs::Database db(file);
  WorkoutRecordStore store(db);
  rs::KeyValueStore texts(db);
  store.count();
  // The oldest record of each account is posted and delivered, as the uploader does with it.
  std::vector<std::string> accounts;
  for (const auto& record : store.pending()) {
    if (std::find(accounts.begin(), accounts.end(), record.accountId) != accounts.end()) continue;
    accounts.push_back(record.accountId);
    store.pendingFor(record.accountId);
    if (store.markInFlight(record.id)) store.markDelivered(record.id);
  }
  if (const auto id = store.add("20001", {{"accountId", "20001"}, {"startTime", "2024-05-01 07:30:00"}})) {
    store.markInFlight(*id);
    store.clearInFlight(*id);
  }
  store.removeDelivered();
  store.deliveredNotRemoved();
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
