// Test helper: a Socket.IO server of our own on one namespace, for room clients and the scenes above them. It notes
// every frame it gets, answers "requstStart" when asked to, sends what the test queues (events, raw frames,
// binary frames), and pings as often as the test says, or never (a silent server).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "support/ScriptedRoomPeer.h"

namespace rs::test {

struct ScriptedRoomTimers {
  /// The Engine.IO timers announced in the open packet, milliseconds.
  int pingIntervalMs = 25000;
  int pingTimeoutMs = 20000;
  /// Pings sent every pingIntervalMs when set; a server that never pings goes silent for the client.
  bool ping = false;
};

/// Notes every frame as "<connection>:<frame>", answers each "requstStart" with "mySocketId" while `answer` is set,
/// and sends what the test queues, in order.
class ScriptedRoom {
 public:
  explicit ScriptedRoom(std::string nsp, ScriptedRoomTimers timers = {});

  std::string baseUrl() const { return peer_.url(""); }
  /// Frames of `connection` that contain `part`, oldest first.
  std::vector<std::string> frames(int connection, const std::string& part) const;
  /// Every frame of `connection` in arrival order.
  std::vector<std::string> frames(int connection) const { return frames(connection, ""); }
  /// Sends event `name` with the JSON `data` on the connection in progress.
  void send(const std::string& name, const std::string& data);
  /// Sends one text frame as it is.
  void sendRaw(const std::string& frame);
  /// Sends one binary frame of `bytes` bytes.
  void sendBinary(std::size_t bytes);
  /// Connections whose session has ended.
  int finished() const { return peer_.finished(); }

  std::atomic<bool> answer{false};
  std::string answerId = "s-1";

 private:
  struct Outgoing {
    enum class Kind { Event, Raw, Binary } kind;
    std::string name;
    std::string data;
    std::size_t bytes = 0;
  };
  void serve(PeerLink& link, int connection);
  void queue(Outgoing outgoing);

  std::string nsp_;
  ScriptedRoomTimers timers_;
  SharedLog log_;
  std::mutex mutex_;
  std::vector<Outgoing> outbox_;
  ScriptedRoomPeer peer_;  // last: its thread goes first
};

}  // namespace rs::test
