// The room client: a Socket.IO 5 / Engine.IO 4 client over one WebSocket, run by the network service on the main
// thread without ever waiting. It offers what the online scenes use: set the URL, connect, register handlers by
// event name, emit an event with a JSON object, close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/NetworkService.h"
#include "platform/net/RoomPacket.h"
#include "platform/net/RoomTransport.h"

namespace rs {

/// Limits of one room client.
struct RoomClientOptions {
  /// Seconds from connect() until the namespace must be joined (WebSocket, Engine.IO open, CONNECT answer).
  double handshakeTimeoutSeconds = 10;
  /// Seconds the server gets to answer our WebSocket close before the socket is cut.
  double closeTimeoutSeconds = 2;
  /// Largest incoming frame in bytes that the link reads at all; a larger one ends the connection. Frames over
  /// the server's announced payload limit but within this one are dropped and logged, and the link goes on.
  std::size_t maxFrameBytes = 2u << 20;
  /// Most bytes of frames waiting to be written (emits and pongs, each counted with 48 bytes for holding it). A
  /// server that stops reading holds them; one more beyond the limit ends the connection ("disconnect").
  std::size_t maxQueuedBytes = 1u << 20;
  /// Most bytes of received events waiting for their handlers: their payloads as parsed (jsonFootprint, about
  /// eight times the text of a rider list), their names and 256 bytes each for holding them. A server that sends
  /// faster than the main thread handles fills them; one more beyond the limit ends the connection. An event is
  /// always taken when none waits, however large.
  std::size_t maxPendingBytes = 16u << 20;
};

/// Where a room client stands. wss servers are verified against the system's store and the network service's CA
/// file (NetworkService::setCaFile), read at each connect().
enum class RoomState {
  Idle,        ///< never connected, or closed by close()
  Connecting,  ///< connect() called; the namespace is not joined yet
  Open,        ///< the namespace is joined: emits go out
  Ended,       ///< the attempt failed or the server ended the connection
};

class RoomClient {
 public:
  /// Receives an event's JSON object: the first argument after the event name (null when the event has none;
  /// further arguments are not handed on). Runs on the main thread, from the network phase.
  using Handler = std::function<void(const nlohmann::json& data)>;
  /// Receives the arguments of the server's acknowledgement (a JSON array).
  using AckHandler = std::function<void(const nlohmann::json& args)>;
  /// Makes the link of one connection; tests may put their own in place of the WebSocket one.
  using TransportFactory = std::function<std::shared_ptr<RoomTransport>(const RoomUrl& url)>;

  /// An idle client of the live engine's network service (an engine must exist and outlive the client).
  explicit RoomClient(RoomClientOptions options = {});
  /// An idle client of `network`, which must outlive it.
  explicit RoomClient(NetworkService& network, RoomClientOptions options = {});
  /// Closes as close() does; no handler runs afterwards, even for events already queued.
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  /// Sets the URL of the next connect(): ws:// or wss://, the last path segment naming the Socket.IO namespace
  /// and the path before it the server's base path (see RoomUrl). Checked by connect(), not here.
  void setUrl(std::string url);
  const std::string& url() const { return url_; }

  /// Opens a new connection to the URL, first ending the one before (without a "disconnect"). Every connect
  /// starts from an empty handler table. Returns at once: the WebSocket opens to
  /// `<base>/socket.io/?EIO=4&transport=websocket`, the namespace is joined with a CONNECT packet, and then
  /// "connect" is raised. A failure before that raises "connect_error" with {"message": why}: an unusable URL,
  /// no connection, a failed TLS or WebSocket handshake, a server that closes or stays silent for
  /// handshakeTimeoutSeconds, or one that refuses the namespace. Once open, the end of the connection by the
  /// server, or pingInterval + pingTimeout without a ping from it, raises "disconnect" with {"reason": why}.
  /// Nothing reconnects by itself. Each failure is logged. Returns false when the URL is unusable.
  bool connect();

  /// Adds a handler for `event`; several per name run in the order added. Applies to the current connection's
  /// table (connect() empties it). Handlers run once per event, from the network phase, in arrival order; a
  /// handler that throws is logged and ends only that handler.
  void on(std::string event, Handler handler);
  /// Number of handlers registered for `event`.
  std::size_t handlerCount(const std::string& event) const;

  /// Sends `event` with `data` (keys in their order) as one frame. Dropped (false) unless the connection is open
  /// or the frame would exceed the server's payload limit; drops are logged, the first of each connection only.
  bool emit(const std::string& event, const nlohmann::ordered_json& data);
  /// As emit(), asking for an acknowledgement: `ack` runs from the network phase with the server's arguments.
  /// An acknowledgement still owed when the connection ends never comes.
  bool emit(const std::string& event, const nlohmann::ordered_json& data, AckHandler ack);

  /// Leaves: sends the namespace's DISCONNECT and the Engine.IO close packet, then closes the WebSocket. No event
  /// of this connection reaches a handler afterwards, and no "disconnect" is raised. The handler table stays
  /// until the next connect(). Does nothing while idle.
  void close();

  RoomState state() const { return state_; }
  /// True while the namespace is joined.
  bool connected() const { return state_ == RoomState::Open; }
  /// One more for every connect(); 0 before the first.
  std::uint64_t connectionId() const { return connectionId_; }
  /// The server's id of this client in the namespace (the CONNECT answer's "sid"); empty when not open.
  const std::string& socketId() const { return socketId_; }
  /// What the server announced in its open packet (defaults before one arrived).
  const RoomHandshake& handshake() const { return handshake_; }
  /// Bytes of frames waiting to be written.
  std::size_t queuedBytes() const;
  /// Bytes of received events waiting for their handlers.
  std::size_t pendingBytes() const { return pendingBytes_; }
  const RoomClientOptions& options() const { return options_; }

  /// Replaces how links are made (tests); an empty factory restores the WebSocket one.
  void setTransportFactory(TransportFactory factory);

 private:
  struct Timer;

  void frameArrived(std::uint64_t connection, std::string_view frame);
  void binaryArrived(std::uint64_t connection, std::size_t bytes);
  void linkEnded(std::uint64_t connection, const std::string& why);
  void handlePacket(RoomPacket& packet);
  void handleOpen(const RoomPacket& packet);
  void handleJoined(const RoomPacket& packet);
  void handleRefused(const RoomPacket& packet);
  void handleEvent(RoomPacket& packet);
  void handleAck(RoomPacket& packet);
  void badInput(const std::string& why);
  void fail(const std::string& why);
  std::string server() const;
  void raise(std::string event, nlohmann::json data);
  void dispatch(std::uint64_t connection, const std::string& event, const nlohmann::json& data);
  void armTimer(double seconds, std::string why);
  void cancelTimer();
  void endLink(bool leaveFirst);
  /// Queues `frame` on the link unless it would take the send queue past its limit; then the connection ends.
  bool queueFrame(std::string frame, bool urgent);
  bool send(std::string frame, const std::string& event);

  NetworkService& network_;
  RoomClientOptions options_;
  TransportFactory factory_;
  std::string url_;
  RoomUrl target_;
  RoomState state_ = RoomState::Idle;
  std::uint64_t connectionId_ = 0;
  bool engineOpen_ = false;
  std::string socketId_;
  RoomHandshake handshake_;
  std::shared_ptr<RoomTransport> link_;
  std::unique_ptr<Timer> timer_;  // handshake deadline, then the ping deadline
  std::uint64_t timerArm_ = 0;  // a wait that completes after a newer arm or a cancel is stale
  std::unordered_map<std::string, std::vector<Handler>> handlers_;
  std::map<std::uint64_t, AckHandler> acks_;
  std::uint64_t nextAckId_ = 0;
  std::size_t pendingBytes_ = 0;
  int badInputLogged_ = 0;
  bool dropLogged_ = false;
  std::set<std::string> unknownLogged_;
  NetworkService::ClientToken token_;  // last: it goes first, so nothing queued or pending reaches a client gone
};

}  // namespace rs
