// The network service: one libcurl request set and one Asio I/O context for every network client of an engine,
// advanced once per frame on the main thread, and one queue of completions delivered in arrival order.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "platform/core/FrameService.h"

namespace boost::asio {
class io_context;
}

namespace rs {

class NetworkService : public FrameService {
 public:
  /// What a completion carries to name its client: copyable to any thread; it expires when the client's token goes.
  using ClientRef = std::weak_ptr<const void>;

  /// A client's liveness token. The client holds it for its whole life and posts its completions with ref();
  /// once the token is gone, those completions are dropped, even ones already queued. Not copyable: a copy
  /// would keep the client "alive" after it went.
  class ClientToken {
   public:
    /// A live token; it ends when destroyed.
    ClientToken() = default;
    ClientToken(const ClientToken&) = delete;
    ClientToken& operator=(const ClientToken&) = delete;
    /// A reference for post(); safe to copy to other threads, valid after the token went (it just expires).
    ClientRef ref() const { return alive_; }

   private:
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
  };

  /// One libcurl transfer of a client, found again through the easy handle when libcurl ends it.
  class Transfer {
   public:
    virtual ~Transfer() = default;
    /// libcurl ended the transfer with `result`. Runs inside poll() before the queue is drained, so it must
    /// run no behaviour: it takes its handle back (removeTransfer) and posts a completion.
    virtual void finished(CURLcode result) = 0;
  };

  /// A client with work that waits for the next poll: transfers waiting for a free slot of its own limits, or a
  /// socket read held until the next frame.
  class Starter {
   public:
    virtual ~Starter() = default;
    /// Begins the waiting work (transfers as the client's limits allow, a held read); called at the start of
    /// every poll(), before libcurl is advanced and the I/O handlers run. Runs no behaviour (failures are posted
    /// as completions, a read's result as its handler).
    virtual void beginWaiting() = 0;
  };

  /// The engine owns one (Engine::network()); tests and tools may make their own. When libcurl cannot start,
  /// that is logged and every transfer fails through its completion; sockets are unaffected.
  NetworkService();
  /// Every client (and so every transfer, socket and starter) must be gone first. Completions still queued are
  /// dropped without running; Asio handlers still pending are destroyed without running.
  ~NetworkService();
  NetworkService(const NetworkService&) = delete;
  NetworkService& operator=(const NetworkService&) = delete;

  /// The network phase of a frame, on the main thread, never waiting: begins waiting transfers, advances
  /// libcurl (curl_multi_perform), queues the completions of the transfers that ended, runs the Asio handlers
  /// that are ready (io_context::poll), then runs every completion queued before this drain began, in arrival
  /// order. Each completion and handler is guarded: a throw is logged and ends that one only. Completions queued
  /// meanwhile wait for the next poll(). The engine calls it once per frame; code that must drive the network
  /// outside a frame (a host finishing its run) may call it too. A nested call from a completion does nothing;
  /// a completion must not destroy the service.
  void poll() override;

  /// Queues `completion` to run on the main thread in the next poll(), after everything queued before it.
  /// Thread-safe: network-side code on any thread may call it. Never runs `completion` inside this call.
  void post(std::function<void()> completion);
  /// As post(completion), but the completion is dropped unless `client`'s token still lives when its turn comes.
  void post(ClientRef client, std::function<void()> completion);

  /// The I/O context of every socket client. Its handlers run only inside poll(), on the main thread; nothing
  /// calls run() on it. A client keeps one write in flight per connection and keeps each socket alive (shared
  /// by its handlers) until its pending operations have ended. Lives as long as the service.
  boost::asio::io_context& ioContext() { return *io_; }

  /// False when libcurl could not make the request set; every transfer then fails.
  bool available() const { return multi_ != nullptr; }

  /// A PEM bundle of certificate authorities that every client trusts for TLS besides the system's, for a host or a
  /// test with its own authority; empty (the default): the system's only. Certificates and host names are always
  /// verified; a bundle that cannot be read fails every TLS exchange. Applies to requests begun from now on.
  void setCaFile(std::string path) { caFile_ = std::move(path); }
  const std::string& caFile() const { return caFile_; }
  /// Hands `easy` to libcurl on the shared request set; `owner.finished()` runs when it ends. `owner` must live
  /// until then or until removeTransfer(easy). False (and `easy` stays the caller's) when libcurl refuses it.
  bool addTransfer(CURL* easy, Transfer& owner);
  /// Takes `easy` back from libcurl (ended, cancelled or its client going); no finished() call follows.
  void removeTransfer(CURL* easy);
  /// Asks for `starter.beginWaiting()` in every poll() until removeStarter(); `starter` must live until then.
  void addStarter(Starter& starter);
  void removeStarter(Starter& starter);

 private:
  struct Completion {
    bool owned = false;  // run only while `owner` lives
    ClientRef owner;
    std::function<void()> run;
  };

  void advanceTransfers();
  void collectFinished();
  void pollHandlers();
  void deliver();
  void enqueue(Completion completion);

  CURLM* multi_ = nullptr;
  std::string caFile_;
  std::unique_ptr<boost::asio::io_context> io_;
  std::vector<Starter*> starters_;
  std::mutex queueMutex_;
  std::vector<Completion> queue_;       // guarded by queueMutex_
  std::vector<Completion> delivering_;  // the batch the running poll() drains; main thread only
  bool polling_ = false;
};

}  // namespace rs
