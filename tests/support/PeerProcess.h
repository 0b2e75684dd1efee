// Test helper: runs a reference service of peer/ (the sport-data service, the room server) as a child process on
// loopback.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/NetworkService.h"

namespace rs::test {

/// What the service needs to speak HTTPS: its certificate and key, and the authority that signed them (which the
/// helper's own requests trust).
struct PeerTls {
  std::string certFile;
  std::string keyFile;
  std::string caFile;
};

class PeerProcess {
 public:
  /// Starts `node peer/sport-service.js` on a free loopback port, waiting up to `startSeconds` for it.
  explicit PeerProcess(double startSeconds = 10);
  /// The same, speaking HTTPS only with `tls`.
  explicit PeerProcess(PeerTls tls, double startSeconds = 10);
  /// Starts `node peer/<script> --port 0 <args...>`, a service that prints "listening <port>" once ready.
  PeerProcess(const std::string& script, const std::vector<std::string>& args, double startSeconds = 10);
  /// Kills the service and removes its records file.
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  /// True once the service said it is listening.
  bool running() const { return port_ > 0; }
  /// Why the service did not start; empty when it runs.
  const std::string& startError() const { return startError_; }

  int port() const { return port_; }
  /// "http://127.0.0.1:PORT", or "https://..." with TLS.
  std::string baseUrl() const;
  /// "ws://127.0.0.1:PORT" followed by `path` (a room server's namespace).
  std::string wsUrl(const std::string& path = {}) const;
  /// The workout record endpoint.
  std::string sportDataUrl() const;
  /// A picture in peer/avatars/.
  std::string avatarUrl(const std::string& name) const;

  /// Sets the fault mode ("normal", "error500", "stall", "drop", "picture204", "redirect302", "redirect307",
  /// "notModified") for the next `count` requests (0: all of them). Blocks until the service answered; false when
  /// it did not take it.
  bool setMode(const std::string& mode, int count = 0);

  /// Sends `signal` to the service (SIGTERM: the room server closes its rooms, then exits).
  void sendSignal(int signal) const;

  /// Every workout record the service accepted so far, in arrival order, and every request that reached the place
  /// it never names ("route" tells them apart).
  std::vector<nlohmann::json> records() const;

 private:
  void startSportService(double startSeconds);
  void start(const std::string& script, std::vector<std::string> args, double startSeconds);
  bool readPort(double seconds);

  PeerTls tls_;
  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  int port_ = 0;
  std::string recordsPath_;
  std::string startError_;
};

/// Runs `network`'s network phase with short sleeps until `done()` holds or `seconds` pass; true when it held.
bool pollUntil(NetworkService& network, const std::function<bool()>& done, double seconds = 5);

}  // namespace rs::test
