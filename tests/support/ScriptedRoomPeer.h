// Test helper: a WebSocket server on loopback that plays a script of our own against a room client, frame by
// frame: a well-behaved Socket.IO server, or one that sends garbage, stalls, refuses or hangs up.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rs::test {

/// One accepted connection, as the script sees it. Every call blocks on the peer's thread; the peer's end
/// unblocks them (they then fail).
class PeerLink {
 public:
  virtual ~PeerLink() = default;
  /// Reads the HTTP upgrade request; false when the client hung up. target() holds its request target.
  virtual bool readUpgrade() = 0;
  /// Answers the upgrade request read: the WebSocket is open.
  virtual bool acceptUpgrade() = 0;
  /// readUpgrade() and acceptUpgrade().
  bool accept() { return readUpgrade() && acceptUpgrade(); }
  virtual const std::string& target() const = 0;
  virtual bool sendText(std::string_view frame) = 0;
  virtual bool sendBinary(std::size_t bytes) = 0;
  /// The next text frame from the client; nullopt when the link ended.
  virtual std::optional<std::string> readText() = 0;
  /// Closes the WebSocket with a close frame (waits for the client's answer).
  virtual void closeWebSocket() = 0;
  /// Cuts the TCP connection.
  virtual void cut() = 0;

  /// Sends the Engine.IO open packet with these timers (milliseconds) and payload limit.
  bool sendOpen(int pingIntervalMs = 25000, int pingTimeoutMs = 20000, std::size_t maxPayload = 1000000);
  /// Reads frames until one equals `frame` (pongs and others are skipped); false when the link ended first.
  bool readUntil(std::string_view frame);
  /// The usual start of a session: accept, open packet, the client's CONNECT for `nsp`, our CONNECT answer.
  bool handshake(const std::string& nsp, int pingIntervalMs = 25000, int pingTimeoutMs = 20000,
                 std::size_t maxPayload = 1000000);
  /// "42<nsp>,[<name>,<data>]".
  bool sendEvent(const std::string& nsp, const std::string& name, const std::string& dataJson);
};

class ScriptedRoomPeer {
 public:
  using Script = std::function<void(PeerLink& link, int connection)>;

  /// Listens on a free loopback port; each accepted connection (numbered from 0) runs `script` on the peer's
  /// thread, one after the other. A connection ends when its script returns.
  explicit ScriptedRoomPeer(Script script);
  /// Cuts the connection in progress and waits for the peer's thread.
  ~ScriptedRoomPeer();
  ScriptedRoomPeer(const ScriptedRoomPeer&) = delete;
  ScriptedRoomPeer& operator=(const ScriptedRoomPeer&) = delete;

  int port() const { return port_; }
  /// "ws://127.0.0.1:PORT" followed by `path`.
  std::string url(const std::string& path) const;
  /// Connections whose script has returned.
  int finished() const { return finished_.load(); }

 private:
  struct State;
  std::shared_ptr<State> state_;
  int port_ = 0;
  std::atomic<int> finished_{0};
  std::thread thread_;
};

/// Collects text across the peer's thread and the test's.
class SharedLog {
 public:
  void add(std::string line);
  std::vector<std::string> lines() const;
  bool contains(std::string_view text) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace rs::test
