#include "bridge/SportDataUploader.h"

#include <algorithm>
#include <map>
#include <memory>

#include "bridge/ConfigP.h"
#include "bridge/RecordCheck.h"
#include "bridge/WorkoutCheckpointStore.h"
#include "bridge/WorkoutRecordStore.h"
#include "bridge/webRequest.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkService.h"
#include "platform/store/Database.h"

namespace {

// A delivered record whose removal failed is tried again after this pause, doubled after each failure up to the
// last one: the store is tried as soon as it may be writable again, without a write attempt every frame.
constexpr double kFirstRemovalPause = 1.0;
constexpr double kLastRemovalPause = 30.0;

// A stored record as a post in flight names it. Records move once from a store in memory into the file when the
// file can be used again, and take new ids there; `era` tells which store the id is of.
struct RecordRef {
  std::uint64_t era = 0;
  std::int64_t id = 0;
};

// Uploads belong to the module, not to a scene: a scene load neither cancels them nor drops their outcome.
struct Uploads {
  std::string dataDir;
  std::unique_ptr<rs::Database> database;
  std::unique_ptr<WorkoutRecordStore> store;
  std::unique_ptr<WorkoutCheckpointStore> checkpoints;
  std::unique_ptr<rs::HttpClient> client;
  std::uint64_t era = 0;                         // new with every open and every move into the file
  std::map<std::int64_t, std::int64_t> movedIds;  // ids of the era before the move -> ids in the file
  bool removalScheduled = false;
  double removalPause = kFirstRemovalPause;
};

Uploads& uploads() {
  static Uploads u;
  return u;
}

using Done = std::function<void(bool delivered)>;

std::string startTimeOf(const SportDataUploader::Form& form) {
  const auto it = std::find_if(form.begin(), form.end(), [](const auto& field) { return field.first == "startTime"; });
  return it == form.end() ? std::string("(no start time)") : it->second;
}

std::string failureOf(const rs::HttpResponse& response) {
  if (!response.error.empty()) return response.error;
  if (response.status >= 300 && response.status < 400)
    return "HTTP " + std::to_string(response.status) + ", a 3xx answer is not a delivery";
  return "HTTP " + std::to_string(response.status);
}

std::optional<std::int64_t> current(RecordRef ref) {
  const auto& u = uploads();
  if (ref.era == u.era) return ref.id;
  if (ref.era + 1 != u.era) return std::nullopt;
  const auto it = u.movedIds.find(ref.id);
  if (it == u.movedIds.end()) return std::nullopt;
  return it->second;
}

void logLost(const std::string& startTime, const std::string& why) {
  rs::Log::error("运动记录丢失: the workout of " + startTime + " " + why);
}

void removeDelivered();

// One timed try at a time; each pause is twice the one before, up to the last.
void scheduleRemoval() {
  auto& u = uploads();
  if (u.removalScheduled || !rs::Engine::exists()) return;
  u.removalScheduled = true;
  const double pause = u.removalPause;
  u.removalPause = std::min(pause * 2, kLastRemovalPause);
  rs::Engine::get().scheduleAction(pause, [era = u.era] {
    auto& u = uploads();
    if (u.era != era || !u.store) return;
    u.removalScheduled = false;
    removeDelivered();
  });
}

// Removes the delivered records still stored, or tries again later.
void removeDelivered() {
  auto& u = uploads();
  if (!u.store->removeDelivered()) {
    scheduleRemoval();
    return;
  }
  u.removalPause = kFirstRemovalPause;
}

// The post of a stored record ended.
void settle(RecordRef ref, bool delivered, const std::string& startTime) {
  auto& u = uploads();
  if (!u.store) return;
  const auto id = current(ref);
  if (!id) return;
  if (!delivered) {
    u.store->clearInFlight(*id);
    if (!u.database->persistent())
      rs::Log::error("运动记录仅保存在内存中: the workout of " + startTime + " is lost when this run ends");
    return;
  }
  if (u.store->markDelivered(*id)) return;
  // Never sent again in this run; the removal is tried again once the store may be writable.
  rs::Log::error("运动记录删除失败: the workout of " + startTime + " was delivered; its removal is tried again");
  scheduleRemoval();
}

/// Posts one form with the signed-in user's token; `done` learns whether it was delivered. Only a 2xx answer is a
/// delivery: redirects are not followed, as the service names no other place for the record.
void post(const SportDataUploader::Form& form, Done done) {
  auto& u = uploads();
  if (!u.client) return;
  u.client->post(Config::saveUserSportData, form, {webRequest::bearerHeader(ConfigP::token)}, webRequest::postOptions(),
                 [done = std::move(done)](const rs::HttpResponse& response) {
                   const bool delivered = SportDataUploader::isDelivery(response);
                   if (!delivered) rs::Log::warning("上传运动数据失败: " + failureOf(response));
                   done(delivered);
                 });
}

/// Sends the stored record `id`; settles it by the outcome, then runs `then`.
void sendStored(std::int64_t id, const SportDataUploader::Form& form, Done then) {
  auto& u = uploads();
  if (!u.store || !u.store->markInFlight(id)) return;
  post(form, [ref = RecordRef{u.era, id}, startTime = startTimeOf(form), then = std::move(then)](bool delivered) {
    settle(ref, delivered, startTime);
    if (then) then(delivered);
  });
}

// Whether the stored record `id` is one a workout can have made; one that is not is set aside with a log line and
// never posted.
bool setAsideIfDamaged(std::int64_t id, const SportDataUploader::Form& form) {
  const std::string problem = RecordCheck::problemOfForm(form);
  if (problem.empty()) return false;
  auto& u = uploads();
  if (!u.store->setAside(id)) {
    rs::Log::error("运动记录已损坏: stored record " + std::to_string(id) + " (" + problem +
                   ") is not sent; setting it aside failed");
    return true;
  }
  rs::Log::error("运动记录已损坏: stored record " + std::to_string(id) + " (" + problem + ") is set aside");
  return true;
}

/// Sends the account's waiting records but `skip` one after the other, oldest first, stopping at the first failure.
void sendPending(const std::string& accountId, RecordRef skip = {}) {
  auto& u = uploads();
  if (!u.store) return;
  const auto skipped = current(skip);
  for (const auto& record : u.store->pendingFor(accountId)) {
    if (skipped && record.id == *skipped) continue;
    if (setAsideIfDamaged(record.id, record.fields)) continue;
    sendStored(record.id, record.fields, [accountId, skip](bool delivered) {
      // Another account may have signed in meanwhile: its records wait for their own user.
      if (delivered && ConfigP::accountId == accountId) sendPending(accountId, skip);
    });
    return;
  }
}

// A store in memory (the file could not be used when the module opened) is tried again when a workout must be
// kept: once the file can be used, the records kept in memory move into it, posts in flight included.
void keepInFileIfPossible() {
  auto& u = uploads();
  if (u.database->persistent()) return;
  auto database = std::make_unique<rs::Database>(rs::Database::fileIn(u.dataDir));
  if (!database->persistent()) return;  // logged by the database
  auto store = std::make_unique<WorkoutRecordStore>(*database);
  const auto records = u.store->pending();
  const auto ids = store->addAll(records);
  if (!ids) return;  // nothing moved; the memory store goes on
  std::map<std::int64_t, std::int64_t> moved;
  for (std::size_t i = 0; i < records.size(); ++i) {
    moved.emplace(records[i].id, (*ids)[i]);
    if (u.store->isInFlight(records[i].id)) store->markInFlight((*ids)[i]);
  }
  u.store = std::move(store);
  u.checkpoints = std::make_unique<WorkoutCheckpointStore>(*database);
  u.database = std::move(database);
  u.movedIds = std::move(moved);
  ++u.era;
  rs::Log::info("数据库恢复可用: workouts are kept in " + u.database->file().string() + " again, " +
                std::to_string(records.size()) + " moved from memory");
}

// The removal of checkpoint `id` inside the transaction that stores its workout's record; nothing for 0.
WorkoutRecordStore::AlsoWithin removing(std::int64_t id) {
  if (id == 0) return {};
  return [id] {
    auto& u = uploads();
    return u.checkpoints && u.checkpoints->removeWithin(id);
  };
}

// What a closing run leaves undone goes to the log: delivered records the next run may send once more, and
// workouts that were neither delivered nor kept in a file.
void reportUnsettled() {
  auto& u = uploads();
  if (!u.store->removeDelivered()) {
    for (const auto& record : u.store->deliveredNotRemoved())
      rs::Log::error("运动记录删除失败: the workout of " + startTimeOf(record.fields) +
                     " was delivered but is still stored; the next run may send it once more");
  }
  if (u.database->persistent()) return;
  for (const auto& record : u.store->pending()) logLost(startTimeOf(record.fields), "was kept in memory only");
}

}  // namespace

bool SportDataUploader::isDelivery(const rs::HttpResponse& response) {
  return response.succeeded() && response.status >= 200 && response.status < 300;
}

void SportDataUploader::open(const std::string& dataDir) {
  close();
  auto& u = uploads();
  u.dataDir = dataDir;
  u.database = std::make_unique<rs::Database>(rs::Database::fileIn(dataDir));
  u.store = std::make_unique<WorkoutRecordStore>(*u.database);
  u.checkpoints = std::make_unique<WorkoutCheckpointStore>(*u.database);
  u.client = std::make_unique<rs::HttpClient>();
  u.movedIds.clear();
  u.removalScheduled = false;
  u.removalPause = kFirstRemovalPause;
  ++u.era;
}

void SportDataUploader::close() {
  auto& u = uploads();
  u.client.reset();
  if (u.store) reportUnsettled();
  u.store.reset();
  u.checkpoints.reset();
  u.database.reset();
  ++u.era;
}

void SportDataUploader::submit(const Form& form, std::int64_t endsCheckpoint) {
  auto& u = uploads();
  if (!u.store) return;
  keepInFileIfPossible();
  const std::string accountId = ConfigP::accountId;
  const auto id = u.store->add(accountId, form, removing(endsCheckpoint));
  if (const std::string problem = id ? std::string() : RecordCheck::problemOfForm(form); !problem.empty()) {
    rs::Log::error("运动记录已损坏: the workout of " + startTimeOf(form) + " (" + problem + ") is neither stored nor sent");
    return;
  }
  if (!id) {
    // Not stored (logged by the store): the workout still goes out, it just cannot wait for a later try. Its
    // checkpoint stays until it is delivered: the next run would recover it otherwise.
    post(form, [startTime = startTimeOf(form), endsCheckpoint, era = u.era](bool delivered) {
      if (!delivered) {
        if (endsCheckpoint == 0) logLost(startTime, "could not be stored and was not delivered");
        else rs::Log::error("运动记录未保存: the workout of " + startTime +
                            " was neither stored nor delivered; its checkpoint is recovered at the next start");
        return;
      }
      auto& u = uploads();
      if (endsCheckpoint != 0 && u.era == era && u.checkpoints) u.checkpoints->remove(endsCheckpoint);
    });
    return;
  }
  // The store took a write: delivered records still waiting for their removal go now.
  if (u.removalScheduled) removeDelivered();
  if (setAsideIfDamaged(*id, form)) return;
  // A failed workout stays stored for a later try; the account's older records are sent again now.
  const RecordRef fresh{u.era, *id};
  sendStored(*id, form, [accountId, fresh](bool delivered) {
    if (!delivered && ConfigP::accountId == accountId) sendPending(accountId, fresh);
  });
}

bool SportDataUploader::keep(const std::string& accountId, const Form& form, std::int64_t endsCheckpoint) {
  auto& u = uploads();
  if (!u.store) return false;
  return u.store->add(accountId, form, removing(endsCheckpoint)).has_value();
}

WorkoutCheckpointStore* SportDataUploader::checkpoints() {
  auto& u = uploads();
  return u.database && u.database->persistent() ? u.checkpoints.get() : nullptr;
}

void SportDataUploader::uploadLocalData() { sendPending(ConfigP::accountId); }

std::size_t SportDataUploader::storedCount(const std::string& accountId) {
  auto& u = uploads();
  if (!u.store) return 0;
  if (accountId.empty()) return u.store->count();
  return u.store->pendingFor(accountId, WorkoutRecordStore::InFlight::Include).size();
}

void SportDataUploader::poll() {
  if (rs::Engine::exists()) rs::Engine::get().network().poll();
}

std::size_t SportDataUploader::inFlight() { return uploads().client ? uploads().client->inFlight() : 0; }

rs::Database* SportDataUploader::database() { return uploads().database.get(); }
