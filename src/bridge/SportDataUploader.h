// Sends finished workouts to the sport-data API. Every workout is stored first, one record each, and leaves the
// store only when its own post succeeded; records are sent only under their own account, oldest first.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rs {
class Database;
}

class SportDataUploader {
 public:
  using Form = std::vector<std::pair<std::string, std::string>>;

  /// Opens the record store in the persistent data folder and makes the client of its posts (a new module).
  static void open(const std::string& dataDir);
  /// Ends every request without its outcome (the records stay stored) and closes the store.
  static void close();

  /// Stores the workout of the signed-in account, then posts it; on failure sends that account's older records.
  static void submit(const Form& form);
  /// Sends the stored records of the signed-in account, one after the other, oldest first.
  static void uploadLocalData();

  /// Records stored for `accountId` (all accounts when empty).
  static std::size_t storedCount(const std::string& accountId = {});
  /// Posts running now.
  static std::size_t inFlight();
  /// Runs the network phase once outside a frame (a host finishing its run): every client's completions due now run,
  /// these posts' included. The engine runs it every frame.
  static void poll();
  /// The store's database while the uploader is open (null otherwise); tests use it to fill the disk.
  static rs::Database* database();
};
