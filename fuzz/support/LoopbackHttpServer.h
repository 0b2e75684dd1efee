// An HTTP server on a loopback port that answers with bytes a fuzz target chose, for the targets that fuzz how the
// module handles HTTP answers (status, headers, body) with libcurl's real parsing in between.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fuzz {

/// Answers each connection with the next of the answers it was given, byte for byte, and closes it. Every
/// "Location:" line of an answer is pointed back at this server first, so a redirect reaches no other host.
/// Runs on a thread of its own; its methods may be called from any thread.
class LoopbackHttpServer {
 public:
  /// Separates the answers of an input that holds several, one per connection.
  static constexpr std::string_view kAnswerSeparator = "\r\n--next-answer--\r\n";
  /// The answers an input holds, split at kAnswerSeparator.
  static std::vector<std::string> answersIn(std::string_view input);

  /// The process's server, started on first use. Without a free loopback port the process stops with a message:
  /// a target that cannot serve its answers tests nothing.
  static LoopbackHttpServer& shared();

  /// Listens on 127.0.0.1 at a free port. Also stops libcurl from using a proxy named in the environment.
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  /// False when no port could be had.
  bool listening() const { return listener_ >= 0; }
  /// "http://127.0.0.1:PORT" + `path`.
  std::string url(const std::string& path) const;

  /// The answers for the coming connections, in order; the last one answers every connection after it, and an
  /// empty list closes each connection without a word. Replaces the answers given before.
  void serve(std::vector<std::string> answers);
  /// Connections answered since the last serve().
  int answered() const;

 private:
  void acceptLoop();
  void answer(int connection);
  std::string nextAnswer();

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> answers_;  // guarded by mutex_
  int answered_ = 0;                  // guarded by mutex_
  std::thread thread_;
};

}  // namespace fuzz
