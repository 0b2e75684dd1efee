// Sends finished workouts to the sport-data API. Every workout is stored first, one record each, and leaves the
// store only when its own post succeeded; records are sent only under their own account, oldest first. A record
// delivered once is never sent again in that run, even while the store cannot be written to remove it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rs {
class Database;
struct HttpResponse;
}
class WorkoutCheckpointStore;

class SportDataUploader {
 public:
  using Form = std::vector<std::pair<std::string, std::string>>;

  /// Opens the record store in the persistent data folder and makes the client of its posts (a new module). When
  /// the store file cannot be used (logged), records are kept in memory until it can.
  static void open(const std::string& dataDir);
  /// Ends every request without its outcome (the records stay stored) and closes the store. Logs what the run
  /// leaves undone: delivered records it could not remove, and workouts kept in memory only, which are lost.
  static void close();

  /// Stores the workout of the signed-in account, then posts it; on failure sends that account's older records.
  /// A store in memory is first tried again in the file. A workout that can be neither stored nor delivered is
  /// logged as lost with its start time. `endsCheckpoint` (not 0) names the workout's checkpoint, removed in the
  /// same transaction that stores the record; when the record cannot be stored the checkpoint stays, until the
  /// post delivers the workout.
  static void submit(const Form& form, std::int64_t endsCheckpoint = 0);
  /// Stores a workout of `accountId` without posting it (one recovered after a run that did not end it): it goes
  /// with that account's other stored records. `endsCheckpoint` as for `submit`. False when it could not be stored
  /// (logged), and then the checkpoint stays.
  static bool keep(const std::string& accountId, const Form& form, std::int64_t endsCheckpoint = 0);
  /// The checkpoints of running workouts, in the same store file; null while the uploader is closed or the store
  /// is in memory (a checkpoint there would be lost with the run it is meant to outlive).
  static WorkoutCheckpointStore* checkpoints();
  /// Sends the stored records of the signed-in account, one after the other, oldest first.
  static void uploadLocalData();

  /// Whether an answer delivered the record: the exchange completed with a 2xx status. A 3xx is not a delivery
  /// (redirects are not followed: the record stays where the service did not take it).
  static bool isDelivery(const rs::HttpResponse& response);

  /// Records waiting to be sent for `accountId`, those in flight included; with no account, every record in the
  /// store, delivered ones whose removal is still due included.
  static std::size_t storedCount(const std::string& accountId = {});
  /// Posts running now.
  static std::size_t inFlight();
  /// Runs the network phase once outside a frame (a host finishing its run): every client's completions due now run,
  /// these posts' included. The engine runs it every frame.
  static void poll();
  /// The store's database while the uploader is open (null otherwise); tests use it to fill the disk.
  static rs::Database* database();
};
