/*
 * Plays the server's side of a room session with two threads per connection: one logs the frames
 * that arrive, the other sends what is queued and the pings. Tests and the reader only add to
 * outbox_, under mutex_. The queue belongs to no particular connection, so what is queued while
 * none is served waits for the next one.
 */
#include "support/ScriptedRoom.h"

#include <chrono>
#include <thread>

namespace rs::test {

ScriptedRoom::ScriptedRoom(std::string nsp, ScriptedRoomTimers timers)
    : nsp_(std::move(nsp)), timers_(timers), peer_([this](PeerLink& link, int connection) { serve(link, connection); }) {}

std::vector<std::string> ScriptedRoom::frames(int connection, const std::string& part) const {
  std::vector<std::string> out;
  // The colon keeps connection 1 from also matching the lines of connection 12.
  const std::string prefix = std::to_string(connection) + ":";
  for (const std::string& line : log_.lines())
    if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos) out.push_back(line.substr(prefix.size()));
  return out;
}

void ScriptedRoom::send(const std::string& name, const std::string& data) {
  queue({Outgoing::Kind::Event, name, data});
}

void ScriptedRoom::sendRaw(const std::string& frame) { queue({Outgoing::Kind::Raw, {}, frame}); }

void ScriptedRoom::sendBinary(std::size_t bytes) { queue({Outgoing::Kind::Binary, {}, {}, bytes}); }

void ScriptedRoom::queue(Outgoing outgoing) {
  std::lock_guard lock(mutex_);
  outbox_.push_back(std::move(outgoing));
}

void ScriptedRoom::serve(PeerLink& link, int connection) {
  if (!link.handshake(nsp_, timers_.pingIntervalMs, timers_.pingTimeoutMs)) return;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (auto frame = link.readText()) {
      log_.add(std::to_string(connection) + ":" + *frame);
      // send only queues the answer, so after the handshake the serving thread alone writes to the
      // link.
      if (frame->find("\"requstStart\"") != std::string::npos && answer)
        send("mySocketId", "{\"socketId\":\"" + answerId + "\"}");
    }
    log_.add(std::to_string(connection) + ":<closed>");
    done = true;
  });
  auto nextPing = std::chrono::steady_clock::now() + std::chrono::milliseconds(timers_.pingIntervalMs);
  while (!done) {
    std::vector<Outgoing> batch;
    {
      std::lock_guard lock(mutex_);
      // Swapping empties the outbox in one short step, so a slow write does not hold up a test
      // that is queueing.
      batch.swap(outbox_);
    }
    for (const Outgoing& o : batch) {
      if (o.kind == Outgoing::Kind::Event) link.sendEvent(nsp_, o.name, o.data);
      if (o.kind == Outgoing::Kind::Raw) link.sendText(o.data);
      if (o.kind == Outgoing::Kind::Binary) link.sendBinary(o.bytes);
    }
    if (timers_.ping && std::chrono::steady_clock::now() >= nextPing) {
      // "2" is the Engine.IO ping packet.
      link.sendText("2");
      // Counting from the planned time, not from now, keeps delays from adding up.
      nextPing += std::chrono::milliseconds(timers_.pingIntervalMs);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The reader uses `done` and `link` by reference, so it must end before this call returns.
  reader.join();
}

}  // namespace rs::test
