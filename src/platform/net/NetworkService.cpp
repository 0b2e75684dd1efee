#include "platform/net/NetworkService.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include <boost/asio/io_context.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rs {
namespace {

// Clears the polling flag however poll() ends, so a failure cannot leave the network stopped for good.
class PollingScope {
 public:
  explicit PollingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~PollingScope() { flag_ = false; }
  PollingScope(const PollingScope&) = delete;
  PollingScope& operator=(const PollingScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// The engine holds its network service as a frame service, so that the core needs no network header.
NetworkService& Engine::network() {
  if (!network_) network_ = std::make_unique<NetworkService>();
  return static_cast<NetworkService&>(*network_);
}

// The I/O context is told that one thread runs it: the main thread, inside poll().
NetworkService::NetworkService() : io_(std::make_unique<boost::asio::io_context>(1)) {
  static const CURLcode globalInit = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (globalInit != CURLE_OK) {
    Log::error(std::string("HTTP: libcurl did not start: ") + curl_easy_strerror(globalInit));
  }
  multi_ = curl_multi_init();
  if (multi_ == nullptr) Log::error("HTTP: libcurl could not create a request set");
}

NetworkService::~NetworkService() {
  // Pending handlers go with the context, without running, while the queue they might name still exists.
  io_.reset();
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

void NetworkService::poll() {
  // A completion that polls again would run later arrivals before earlier ones still in the running drain.
  if (polling_) return;
  PollingScope scope(polling_);
  for (Starter* starter : starters_) starter->beginWaiting();
  advanceTransfers();
  pollHandlers();
  deliver();
}

void NetworkService::advanceTransfers() {
  if (multi_ == nullptr) return;
  int running = 0;
  const CURLMcode rc = curl_multi_perform(multi_, &running);
  if (rc != CURLM_OK) Log::error(std::string("HTTP: ") + curl_multi_strerror(rc));
  collectFinished();
}

void NetworkService::collectFinished() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    char* owner = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
    if (owner == nullptr) {
      removeTransfer(easy);
      continue;
    }
    // `message` is invalid once the owner takes its handle back.
    auto* transfer = static_cast<Transfer*>(static_cast<void*>(owner));
    Engine::guarded("Network", "poll", [transfer, result] { transfer->finished(result); });
  }
}

void NetworkService::pollHandlers() {
  // Without work left the context stops; restarting it lets handlers queued since then run.
  io_->restart();
  // A handler's throw leaves poll() after that handler only: the ones still ready run on the next try.
  while (true) {
    LogScope scope("Network", "poll");
    try {
      io_->poll();
      return;
    } catch (const std::exception& e) {
      Log::exception(e.what());
    } catch (...) {
      Log::exception("unknown failure");
    }
  }
}

void NetworkService::deliver() {
  {
    std::lock_guard lock(queueMutex_);
    delivering_.swap(queue_);
  }
  // Only the main thread ends a client's token, so a completion found alive here stays so until it runs.
  for (Completion& completion : delivering_) {
    if (completion.owned && completion.owner.expired()) continue;
    Engine::guarded("Network", "poll", completion.run);
  }
  delivering_.clear();
}

void NetworkService::post(std::function<void()> completion) { enqueue({false, {}, std::move(completion)}); }

void NetworkService::post(ClientRef client, std::function<void()> completion) {
  enqueue({true, std::move(client), std::move(completion)});
}

void NetworkService::enqueue(Completion completion) {
  if (!completion.run) return;
  std::lock_guard lock(queueMutex_);
  queue_.push_back(std::move(completion));
}

bool NetworkService::addTransfer(CURL* easy, Transfer& owner) {
  if (multi_ == nullptr || easy == nullptr) return false;
  curl_easy_setopt(easy, CURLOPT_PRIVATE, static_cast<void*>(&owner));
  return curl_multi_add_handle(multi_, easy) == CURLM_OK;
}

void NetworkService::removeTransfer(CURL* easy) {
  if (multi_ != nullptr && easy != nullptr) curl_multi_remove_handle(multi_, easy);
}

void NetworkService::addStarter(Starter& starter) { starters_.push_back(&starter); }

void NetworkService::removeStarter(Starter& starter) { std::erase(starters_, &starter); }

}  // namespace rs
