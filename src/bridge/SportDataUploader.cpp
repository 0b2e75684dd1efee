#include "bridge/SportDataUploader.h"

#include <memory>

#include "bridge/ConfigP.h"
#include "bridge/WorkoutRecordStore.h"
#include "bridge/webRequest.h"
#include "platform/Database.h"
#include "platform/Engine.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/NetworkService.h"

namespace {

// Uploads belong to the module, not to a scene: a scene load neither cancels them nor drops their outcome.
struct Uploads {
  std::unique_ptr<rs::Database> database;
  std::unique_ptr<WorkoutRecordStore> store;
  std::unique_ptr<rs::HttpClient> client;
};

Uploads& uploads() {
  static Uploads u;
  return u;
}

using Done = std::function<void(bool delivered)>;

/// Posts one form with the signed-in user's token; `done` learns whether it was delivered.
void post(const SportDataUploader::Form& form, Done done) {
  auto& u = uploads();
  if (!u.client) return;
  u.client->post(Config::saveUserSportData, form, {webRequest::bearerHeader(ConfigP::token)}, webRequest::postOptions(),
                 [done = std::move(done)](const rs::HttpResponse& response) {
                   if (!response.succeeded())
                     rs::Log::warning("上传运动数据失败: " +
                                      (response.error.empty() ? "HTTP " + std::to_string(response.status)
                                                              : response.error));
                   done(response.succeeded());
                 });
}

/// Sends the stored record `id`; removes it when delivered, else leaves it as it was.
void sendStored(std::int64_t id, const SportDataUploader::Form& form, Done then) {
  auto& u = uploads();
  if (!u.store || !u.store->markInFlight(id)) return;
  post(form, [id, then = std::move(then)](bool delivered) {
    auto& u = uploads();
    if (!u.store) return;
    if (delivered) {
      u.store->remove(id);
    } else {
      u.store->clearInFlight(id);
    }
    if (then) then(delivered);
  });
}

/// Sends the account's waiting records but `skip` one after the other, oldest first, stopping at the first failure.
void sendPending(const std::string& accountId, std::int64_t skip = 0) {
  auto& u = uploads();
  if (!u.store) return;
  for (const auto& record : u.store->pendingFor(accountId)) {
    if (record.id == skip) continue;
    sendStored(record.id, record.fields, [accountId, skip](bool delivered) {
      // Another account may have signed in meanwhile: its records wait for their own user.
      if (delivered && ConfigP::accountId == accountId) sendPending(accountId, skip);
    });
    return;
  }
}

}  // namespace

void SportDataUploader::open(const std::string& dataDir) {
  close();
  auto& u = uploads();
  u.database = std::make_unique<rs::Database>(rs::Database::fileIn(dataDir));
  u.store = std::make_unique<WorkoutRecordStore>(*u.database);
  u.client = std::make_unique<rs::HttpClient>();
}

void SportDataUploader::close() {
  auto& u = uploads();
  u.client.reset();
  u.store.reset();
  u.database.reset();
}

void SportDataUploader::submit(const Form& form) {
  auto& u = uploads();
  if (!u.store) return;
  const std::string accountId = ConfigP::accountId;
  const auto id = u.store->add(accountId, form);
  if (!id) {
    // Not stored (logged by the store): the workout still goes out, it just cannot wait for a later try.
    post(form, [](bool) {});
    return;
  }
  // A failed workout stays stored for a later try; the account's older records are sent again now.
  sendStored(*id, form, [accountId, id = *id](bool delivered) {
    if (!delivered && ConfigP::accountId == accountId) sendPending(accountId, id);
  });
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
