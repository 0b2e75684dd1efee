// Test helper: a TCP proxy on loopback in front of a server, which the test can make drop every connection going
// through it (a Wi-Fi link lost mid-ride) and refuse new ones for a while.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rs::test {

class CuttingProxy {
 public:
  /// Listens on a free loopback port and forwards each connection to 127.0.0.1:`targetPort`.
  explicit CuttingProxy(int targetPort);
  /// Cuts every connection and waits for the proxy's threads.
  ~CuttingProxy();
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  int port() const { return port_; }
  /// Drops every connection in progress, both ways, at once (the sockets are reset).
  void cut();
  /// While refusing, a new connection is closed as soon as it is accepted.
  void refuse(bool refusing) { refusing_ = refusing; }
  /// Connections accepted and forwarded so far.
  int forwarded() const { return forwarded_.load(); }

 private:
  void acceptLoop();
  void pump(int from, int to);

  int listener_ = -1;
  int port_ = 0;
  int targetPort_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> refusing_{false};
  std::atomic<int> forwarded_{0};
  std::mutex mutex_;
  std::vector<int> sockets_;  // both ends of every forwarded connection, guarded by mutex_
  std::vector<std::thread> pumps_;
  std::thread acceptor_;
};

}  // namespace rs::test
