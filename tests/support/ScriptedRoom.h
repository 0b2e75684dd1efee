// Test helper: a Socket.IO server of our own on one namespace, for tests that drive the room events by hand and
// read every frame the module sends.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/ScriptedRoomPeer.h"

namespace rs::test {

/// A Socket.IO server on one namespace that notes every frame it gets as "<connection>:<frame>", answers each
/// "requstStart" with "mySocketId" while `answer` is set, and sends what the test queues.
class ScriptedRoom {
 public:
  explicit ScriptedRoom(std::string nsp)
      : nsp_(std::move(nsp)), peer_([this](PeerLink& link, int connection) { serve(link, connection); }) {}

  std::string baseUrl() const { return peer_.url(""); }
  /// Frames of `connection` that contain `part`.
  std::vector<std::string> frames(int connection, const std::string& part) const {
    std::vector<std::string> out;
    const std::string prefix = std::to_string(connection) + ":";
    for (const std::string& line : log_.lines())
      if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos) out.push_back(line.substr(prefix.size()));
    return out;
  }
  /// Sends `name` with `data` on the connection in progress, in order with earlier sends.
  void send(const std::string& name, const std::string& data) {
    std::lock_guard lock(mutex_);
    outbox_.push_back({name, data});
  }
  /// Every frame of `connection` in arrival order.
  std::vector<std::string> frames(int connection) const { return frames(connection, ""); }
  /// Connections whose serving has ended.
  int finished() const { return peer_.finished(); }

  std::atomic<bool> answer{false};
  std::string answerId = "s-1";

 private:
  void serve(PeerLink& link, int connection) {
    if (!link.handshake(nsp_)) return;
    std::atomic<bool> done{false};
    std::thread reader([&] {
      while (auto frame = link.readText()) {
        log_.add(std::to_string(connection) + ":" + *frame);
        if (frame->find("\"requstStart\"") != std::string::npos && answer) {
          send("mySocketId", "{\"socketId\":\"" + answerId + "\"}");
        }
      }
      log_.add(std::to_string(connection) + ":<closed>");
      done = true;
    });
    while (!done) {
      std::vector<std::pair<std::string, std::string>> batch;
      {
        std::lock_guard lock(mutex_);
        batch.swap(outbox_);
      }
      for (const auto& [name, data] : batch) link.sendEvent(nsp_, name, data);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    reader.join();
  }

  std::string nsp_;
  SharedLog log_;
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> outbox_;
  ScriptedRoomPeer peer_;  // last: its thread goes first
};

}  // namespace rs::test
