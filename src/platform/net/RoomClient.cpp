/*
 * Drives one room connection as a state machine: connect() makes a link and arms a deadline,
 * arriving frames are decoded and routed by packet kind, and the answer to the namespace join
 * moves the client from Connecting to Open. Trouble found by the link, the timer or a packet
 * handler meets in fail(), which ends the link and raises one closing event. Handlers run from
 * completions posted to the network service, not from the frame path. Link callbacks and
 * completions carry their connection's number, so those that outlive it are dropped after a new
 * connect().
 */
#include "platform/net/RoomClient.h"

#include <chrono>
#include <exception>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/JsonFootprint.h"

namespace rs {
namespace {

// A server that sends garbage without end must not fill the log: the first lines of each connection say enough.
constexpr int kMaxBadInputLines = 20;
// Bounds the set of names already warned about, which a server could otherwise grow by inventing
// new ones.
constexpr std::size_t kMaxUnknownEventsLogged = 64;
constexpr std::size_t kExcerptBytes = 64;
// What a received event costs beyond its parsed payload and name while it waits: its completion in the queue.
constexpr std::size_t kPendingEventCost = 256;

std::string excerpt(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, kExcerptBytes)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (text.size() > kExcerptBytes) out += "...";
  return out;
}

// std::to_string writes six decimals. Stripping zeros stops at the point, so a whole number keeps
// its own: 10 goes from "10.000000" through "10." to "10 s", and 2.5 becomes "2.5 s".
std::string seconds(double value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text + " s";
}

bool clientRaised(const std::string& event) {
  return event == "connect" || event == "disconnect" || event == "connect_error";
}

// The reason may be a bare string or an object's "message". find() on a value that is not an
// object returns end(), so null or an array falls through to the default.
std::string refusal(const nlohmann::json& data) {
  if (data.is_string()) return data.get<std::string>();
  const auto message = data.find("message");
  if (message != data.end() && message->is_string()) return message->get<std::string>();
  return "no reason given";
}

}  // namespace

struct RoomClient::Timer {
  explicit Timer(boost::asio::io_context& io) : wait(io) {}
  boost::asio::steady_timer wait;
};

RoomClient::RoomClient(RoomClientOptions options) : RoomClient(Engine::get().network(), std::move(options)) {}

RoomClient::RoomClient(NetworkService& network, RoomClientOptions options)
    : network_(network),
      options_(std::move(options)),
      timer_(std::make_unique<Timer>(network.ioContext())) {}

RoomClient::~RoomClient() { close(); }

void RoomClient::setUrl(std::string url) { url_ = std::move(url); }

void RoomClient::setTransportFactory(TransportFactory factory) { factory_ = std::move(factory); }

bool RoomClient::connect() {
  // Must precede the resets below: the farewell still needs the old state, namespace and
  // engineOpen_.
  endLink(true);
  // Completions queued for the earlier connection stop matching here, which is why the byte count
  // and acknowledgement ids can restart at zero.
  ++connectionId_;
  handlers_.clear();
  acks_.clear();
  nextAckId_ = 0;
  pendingBytes_ = 0;
  badInputLogged_ = 0;
  dropLogged_ = false;
  unknownLogged_.clear();
  socketId_.clear();
  engineOpen_ = false;
  handshake_ = {};
  target_ = parseRoomUrl(url_);
  if (!target_.valid()) {
    // fail() acts only while Connecting or Open, so the state is set first. It queues
    // "connect_error", so handlers added right after this call returns still receive it, although
    // the table was emptied above.
    state_ = RoomState::Connecting;
    fail(target_.error);
    return false;
  }
  state_ = RoomState::Connecting;
  if (factory_) {
    link_ = factory_(target_);
  } else {
    link_ = makeWebSocketTransport(network_, target_.secure,
                                   {options_.closeTimeoutSeconds, options_.maxFrameBytes, network_.caFile()});
  }
  const std::uint64_t connection = connectionId_;
  RoomTransport::Events events;
  events.text = [this, connection](std::string_view frame) { frameArrived(connection, frame); };
  events.binary = [this, connection](std::size_t bytes) { binaryArrived(connection, bytes); };
  events.ended = [this, connection](const std::string& why) { linkEnded(connection, why); };
  // One wait covers the whole handshake; handleJoined() replaces it with the ping deadline.
  armTimer(options_.handshakeTimeoutSeconds,
           "no answer to the handshake within " + seconds(options_.handshakeTimeoutSeconds));
  link_->open(target_, std::move(events));
  return true;
}

void RoomClient::on(std::string event, Handler handler) {
  // Empty handlers are left out because dispatch() calls each entry without checking it.
  if (handler) handlers_[std::move(event)].push_back(std::move(handler));
}

std::size_t RoomClient::handlerCount(const std::string& event) const {
  const auto it = handlers_.find(event);
  return it == handlers_.end() ? 0 : it->second.size();
}

bool RoomClient::emit(const std::string& event, const nlohmann::ordered_json& data) {
  return emit(event, data, nullptr);
}

bool RoomClient::emit(const std::string& event, const nlohmann::ordered_json& data, AckHandler ack) {
  if (state_ != RoomState::Open) {
    if (!dropLogged_) Log::warning("room client: not connected, \"" + excerpt(event) + "\" dropped");
    dropLogged_ = true;
    return false;
  }
  std::optional<std::uint64_t> ackId;
  // The id is only borrowed here and used up once the frame is queued, so a dropped emit consumes
  // none.
  if (ack) ackId = nextAckId_;
  std::string frame = encodeRoomEvent(target_.nsp, event, data, ackId);
  if (frame.size() > handshake_.maxPayload) {
    Log::warning("room client: \"" + excerpt(event) + "\" of " + std::to_string(frame.size()) +
                 " bytes is over the server's limit of " + std::to_string(handshake_.maxPayload) + ", dropped");
    return false;
  }
  // On failure the connection has already ended and its acknowledgements are cleared; storing this
  // one would leave an entry that nothing answers.
  if (!queueFrame(std::move(frame), false)) return false;
  if (ackId) acks_[nextAckId_++] = std::move(ack);
  return true;
}

// Needs a live link. A false return means fail() has run and link_ is gone, so callers must stop.
// With the default limit of 1048576 bytes, 1048000 waiting plus a frame of 500 passes, while one
// of 600 ends the connection.
bool RoomClient::queueFrame(std::string frame, bool urgent) {
  const std::size_t waiting = link_->queuedBytes();
  if (waiting + frame.size() > options_.maxQueuedBytes) {
    fail("the server read nothing of " + std::to_string(waiting) + " bytes waiting to be sent (limit " +
         std::to_string(options_.maxQueuedBytes) + " bytes)");
    return false;
  }
  link_->send(std::move(frame), urgent);
  return true;
}

void RoomClient::close() {
  // After a failure the link is gone but the state is Ended, so closing goes on: turning Idle
  // keeps a "disconnect" still in the queue from its handlers.
  if (state_ == RoomState::Idle && !link_) return;
  endLink(true);
  state_ = RoomState::Idle;
  acks_.clear();
  socketId_.clear();
}

std::size_t RoomClient::queuedBytes() const { return link_ ? link_->queuedBytes() : 0; }

// Reads state_, so callers change the state only afterwards. The order goes from the inside out:
// namespace, Engine.IO session, WebSocket. fail() passes false and sends no namespace DISCONNECT.
void RoomClient::endLink(bool leaveFirst) {
  cancelTimer();
  if (!link_) return;
  if (leaveFirst && state_ == RoomState::Open) link_->send(encodeRoomDisconnect(target_.nsp));
  if (engineOpen_) link_->send(std::string(kRoomCloseFrame));
  link_->close();
  link_.reset();
}

void RoomClient::frameArrived(std::uint64_t connection, std::string_view frame) {
  if (connection != connectionId_) return;
  // Checked before decoding, so an oversized frame costs no parse. Until the open packet arrives,
  // the handshake's default limit applies.
  if (frame.size() > handshake_.maxPayload) {
    badInput("frame of " + std::to_string(frame.size()) + " bytes over the payload limit of " +
             std::to_string(handshake_.maxPayload) + " bytes dropped");
    return;
  }
  RoomPacket packet = decodeRoomFrame(frame);
  if (packet.kind == RoomPacket::Kind::Malformed) {
    badInput("malformed packet dropped (" + packet.error + "): " + excerpt(frame));
    return;
  }
  handlePacket(packet);
}

void RoomClient::binaryArrived(std::uint64_t connection, std::size_t bytes) {
  if (connection != connectionId_) return;
  badInput("binary frame of " + std::to_string(bytes) + " bytes ignored");
}

void RoomClient::linkEnded(std::uint64_t connection, const std::string& why) {
  if (connection != connectionId_) return;
  // Dropped before fail(), so that endLink() finds no link and sends no farewell on one that has
  // ended.
  link_.reset();
  fail(why);
}

void RoomClient::handlePacket(RoomPacket& packet) {
  using Kind = RoomPacket::Kind;
  // Session-level packets are settled first because the namespace check below does not concern
  // them.
  switch (packet.kind) {
    case Kind::Open: return handleOpen(packet);
    case Kind::Close: return fail("the server closed the session");
    case Kind::Ping:
      // Ahead of every waiting emit: a pong held back by a long queue would get us dropped.
      if (!queueFrame(std::string(kRoomPongFrame), true)) return;
      // A ping during the handshake gets its pong but does not move the deadline; otherwise a
      // server could hold the client in Connecting by pinging.
      if (state_ == RoomState::Open) {
        // With an announced interval of 25 and timeout of 20, each ping allows 45 seconds until
        // the next.
        const double deadline = handshake_.pingIntervalSeconds + handshake_.pingTimeoutSeconds;
        armTimer(deadline, "no ping from the server for " + seconds(deadline));
      }
      return;
    case Kind::Pong:
    case Kind::Noop: return;
    case Kind::Upgrade: return badInput("upgrade packet on a WebSocket session ignored");
    default: break;
  }
  if (packet.nsp != target_.nsp) return badInput("packet for namespace " + excerpt(packet.nsp) + " ignored");
  switch (packet.kind) {
    case Kind::Connect: return handleJoined(packet);
    case Kind::ConnectError: return handleRefused(packet);
    case Kind::Disconnect:
      return fail("the server put the client out of namespace " + target_.nsp);
    case Kind::Event: return handleEvent(packet);
    case Kind::Ack: return handleAck(packet);
    default: return badInput("binary packet ignored: binary attachments are not taken");
  }
}

void RoomClient::handleOpen(const RoomPacket& packet) {
  // A repeated open packet must not change the limits and ping times in the middle of a session.
  if (engineOpen_) return badInput("second open packet ignored");
  engineOpen_ = true;
  handshake_ = packet.handshake;
  link_->send(encodeRoomConnect(target_.nsp));
}

void RoomClient::handleJoined(const RoomPacket& packet) {
  if (state_ != RoomState::Connecting || !engineOpen_) return badInput("unexpected CONNECT packet ignored");
  state_ = RoomState::Open;
  const auto sid = packet.data.find("sid");
  // Without a string "sid" the id stays empty, as connect() left it, and the join still counts.
  if (sid != packet.data.end() && sid->is_string()) socketId_ = sid->get<std::string>();
  const double deadline = handshake_.pingIntervalSeconds + handshake_.pingTimeoutSeconds;
  armTimer(deadline, "no ping from the server for " + seconds(deadline));
  raise("connect", packet.data);
}

void RoomClient::handleRefused(const RoomPacket& packet) {
  if (state_ != RoomState::Connecting) return badInput("unexpected CONNECT_ERROR packet ignored");
  fail("the server refused namespace " + target_.nsp + ": " + excerpt(refusal(packet.data)));
}

void RoomClient::handleEvent(RoomPacket& packet) {
  if (state_ != RoomState::Open) return badInput("event before the namespace was joined dropped");
  nlohmann::json data = packet.args.empty() ? nlohmann::json() : std::move(packet.args.front());
  // Counted as it waits: parsed, not as the text that came. An event is always taken when none waits, so that one
  // large room's rider list is handled whatever the limit.
  const std::size_t bytes = jsonFootprint(data) + packet.event.capacity() + kPendingEventCost;
  // With the default limit of 16777216 bytes, 16700000 waiting plus an event of 100000 ends the
  // connection.
  if (pendingBytes_ > 0 && pendingBytes_ + bytes > options_.maxPendingBytes) {
    return fail("events of " + std::to_string(pendingBytes_) + " bytes wait for their handlers (limit " +
                std::to_string(options_.maxPendingBytes) + " bytes)");
  }
  pendingBytes_ += bytes;
  // The size was taken before these moves, and the completion carries it so that exactly the same
  // amount is given back.
  network_.post(token_.ref(), [this, connection = connectionId_, bytes, event = std::move(packet.event),
                               data = std::move(data)] {
    // Given back before the handlers run, and even when dispatch() drops the event after close().
    // For an older connection connect() has already zeroed the count, and subtracting would wrap
    // it below zero.
    if (connection == connectionId_) pendingBytes_ -= bytes;
    dispatch(connection, event, data);
  });
}

void RoomClient::handleAck(RoomPacket& packet) {
  const auto it = acks_.find(*packet.ackId);
  if (it == acks_.end()) return badInput("acknowledgement " + std::to_string(*packet.ackId) + " for no emit ignored");
  AckHandler ack = std::move(it->second);
  // Erased on arrival, so a repeated acknowledgement is bad input and cannot run the handler
  // twice.
  acks_.erase(it);
  network_.post(token_.ref(), [this, connection = connectionId_, ack = std::move(ack), args = std::move(packet.args)] {
    // Ended passes: an acknowledgement that arrived before the connection failed still runs.
    if (connection != connectionId_ || state_ == RoomState::Idle) return;
    LogScope scope("RoomClient", "ack");
    try {
      ack(args);
    } catch (const std::exception& e) {
      Log::exception(e.what());
    } catch (...) {
      Log::exception("unknown failure");
    }
  });
}

void RoomClient::badInput(const std::string& why) {
  // Counts 0 to 19 log the input itself, 20 logs the closing notice, and the counter then rests at
  // 21.
  if (badInputLogged_ < kMaxBadInputLines) {
    Log::warning("room client: " + why);
  } else if (badInputLogged_ == kMaxBadInputLines) {
    Log::warning("room client: further bad input on this connection is not logged");
  }
  if (badInputLogged_ <= kMaxBadInputLines) ++badInputLogged_;
}

void RoomClient::fail(const std::string& why) {
  // Only the first failure of a connection counts; later ones find Ended or Idle and raise
  // nothing.
  if (state_ != RoomState::Connecting && state_ != RoomState::Open) return;
  const bool wasOpen = state_ == RoomState::Open;
  endLink(false);
  state_ = RoomState::Ended;
  acks_.clear();
  socketId_.clear();
  if (wasOpen) {
    Log::error("room client: connection to " + server() + " lost: " + why);
    raise("disconnect", {{"reason", why}});
  } else {
    Log::error("room client: could not connect to " + server() + ": " + why);
    raise("connect_error", {{"message", why}});
  }
}

// The server as the log names it: never the URL as given, which may carry user info.
std::string RoomClient::server() const {
  if (!target_.valid()) return "the room server";
  return std::string(target_.secure ? "wss://" : "ws://") + target_.hostHeader() + target_.basePath + target_.nsp;
}

// Queued behind events already received, so those reach their handlers before a "disconnect" does.
void RoomClient::raise(std::string event, nlohmann::json data) {
  network_.post(token_.ref(), [this, connection = connectionId_, event = std::move(event), data = std::move(data)] {
    dispatch(connection, event, data);
  });
}

void RoomClient::dispatch(std::uint64_t connection, const std::string& event, const nlohmann::json& data) {
  // Testing for Idle rather than for Open lets the closing events, raised after the state became
  // Ended, through.
  if (connection != connectionId_ || state_ == RoomState::Idle) return;
  const auto it = handlers_.find(event);
  if (it == handlers_.end()) {
    if (clientRaised(event) || unknownLogged_.size() >= kMaxUnknownEventsLogged) return;
    if (unknownLogged_.insert(event).second) Log::warning("room client: no handler for event \"" + excerpt(event) + "\"");
    return;
  }
  // A handler may register more handlers or connect again: run the ones registered when the event came up.
  const std::vector<Handler> handlers = it->second;
  for (const Handler& handler : handlers) {
    // Checked again for each handler, since the one before may have closed the client or connected
    // anew.
    if (connection != connectionId_ || state_ == RoomState::Idle) return;
    LogScope scope("RoomClient", event);
    try {
      handler(data);
    } catch (const std::exception& e) {
      Log::exception(e.what());
    } catch (...) {
      Log::exception("unknown failure");
    }
  }
}

void RoomClient::armTimer(double delaySeconds, std::string why) {
  // Setting a new expiry cancels the pending wait, but not one that has already completed and sits
  // ready to run. If wait 3 is ready when a ping arms 4, its number no longer matches and it does
  // nothing.
  const std::uint64_t arm = ++timerArm_;
  timer_->wait.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(delaySeconds)));
  timer_->wait.async_wait([this, alive = token_.ref(), arm, why = std::move(why)](const boost::system::error_code& ec) {
    // The order matters: timerArm_ belongs to the client and may be read only once the token is
    // known to live.
    if (ec || alive.expired() || arm != timerArm_) return;
    fail(why);
  });
}

void RoomClient::cancelTimer() {
  ++timerArm_;
  timer_->wait.cancel();
}

}  // namespace rs
