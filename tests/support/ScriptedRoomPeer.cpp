/*
 * Accepts connections one at a time on a background thread and wraps each socket in a link that
 * the script drives with blocking calls. The Engine.IO and Socket.IO helpers compose plain text
 * frames on top of sendText() and readText(), so they depend on no particular link. The listening
 * socket, the stop flag and the descriptor in use sit in a shared state, through which the
 * destructor wakes a blocked thread before joining it.
 */
#include "support/ScriptedRoomPeer.h"

#include <sys/socket.h>

#include <algorithm>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace rs::test {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

class BeastLink final : public PeerLink {
 public:
  explicit BeastLink(tcp::socket socket) : ws_(std::move(socket)) {}

  bool readUpgrade() override {
    beast::error_code ec;
    // Reading the request apart from the answer lets a script look at the target, or hang up,
    // before the upgrade is accepted. acceptUpgrade() answers from request_, so it must come
    // second.
    http::read(ws_.next_layer(), buffer_, request_, ec);
    if (ec) return false;
    target_ = std::string(request_.target());
    return true;
  }

  bool acceptUpgrade() override {
    beast::error_code ec;
    // Allows messages of up to 64 MiB (64 * 1048576 bytes); a larger one makes the read fail,
    // which readText() reports as nullopt.
    ws_.read_message_max(64u << 20);
    ws_.accept(request_, ec);
    return !ec;
  }

  const std::string& target() const override { return target_; }

  bool sendText(std::string_view frame) override {
    beast::error_code ec;
    ws_.text(true);
    ws_.write(net::buffer(frame.data(), frame.size()), ec);
    return !ec;
  }

  bool sendBinary(std::size_t bytes) override {
    beast::error_code ec;
    const std::string data(bytes, '\x01');
    ws_.binary(true);
    ws_.write(net::buffer(data), ec);
    return !ec;
  }

  // Each pass reads one whole message into a fresh buffer. Binary messages are dropped and the
  // wait goes on, so only text or a failed read ends the loop.
  std::optional<std::string> readText() override {
    while (true) {
      beast::flat_buffer buffer;
      beast::error_code ec;
      ws_.read(buffer, ec);
      if (ec) return std::nullopt;
      if (ws_.got_text()) return beast::buffers_to_string(buffer.data());
    }
  }

  void closeWebSocket() override {
    beast::error_code ec;
    ws_.close(websocket::close_code::going_away, ec);
  }

  void cut() override {
    beast::error_code ec;
    // No close frame is sent, so the client sees the TCP stream end without a WebSocket goodbye.
    // Errors are ignored because the link may already be down.
    ws_.next_layer().shutdown(tcp::socket::shutdown_both, ec);
    ws_.next_layer().close(ec);
  }

  int nativeHandle() { return ws_.next_layer().native_handle(); }

 private:
  websocket::stream<tcp::socket> ws_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::string target_;
};

}  // namespace

bool PeerLink::sendOpen(int pingIntervalMs, int pingTimeoutMs, std::size_t maxPayload) {
  // The leading 0 is the Engine.IO packet type "open"; the empty upgrades list offers the client
  // no other transport.
  return sendText("0{\"sid\":\"peer-session\",\"upgrades\":[],\"pingInterval\":" + std::to_string(pingIntervalMs) +
                  ",\"pingTimeout\":" + std::to_string(pingTimeoutMs) +
                  ",\"maxPayload\":" + std::to_string(maxPayload) + "}");
}

// Compares whole frames, and those skipped on the way are consumed: a later readText() won't
// return them.
bool PeerLink::readUntil(std::string_view frame) {
  while (auto text = readText()) {
    if (*text == frame) return true;
  }
  return false;
}

bool PeerLink::handshake(const std::string& nsp, int pingIntervalMs, int pingTimeoutMs, std::size_t maxPayload) {
  // Socket.IO leaves the root namespace out of its packets: "/" gives "40", while "/room" gives
  // "40/room,". As readUntil() wants an exact match, a CONNECT that carries a payload is passed
  // over.
  const std::string prefix = nsp == "/" ? std::string() : nsp + ",";
  return accept() && sendOpen(pingIntervalMs, pingTimeoutMs, maxPayload) && readUntil("40" + prefix) &&
         sendText("40" + prefix + "{\"sid\":\"peer-socket\"}");
}

// Name and data go in unescaped, so dataJson must already be valid JSON: "/room", "move" and
// {"x":1} give 42/room,["move",{"x":1}].
bool PeerLink::sendEvent(const std::string& nsp, const std::string& name, const std::string& dataJson) {
  const std::string prefix = nsp == "/" ? std::string() : nsp + ",";
  return sendText("42" + prefix + "[\"" + name + "\"," + dataJson + "]");
}

struct ScriptedRoomPeer::State {
  net::io_context io;
  tcp::acceptor acceptor{io};
  std::atomic<bool> stopping{false};
  std::atomic<int> current{-1};  // socket of the connection in progress
};

ScriptedRoomPeer::ScriptedRoomPeer(Script script) : state_(std::make_shared<State>()) {
  State& s = *state_;
  s.acceptor.open(tcp::v4());
  s.acceptor.set_option(tcp::acceptor::reuse_address(true));
  // Port 0 lets the system pick a free port, which is read back below once the socket is bound.
  s.acceptor.bind({net::ip::address_v4::loopback(), 0});
  s.acceptor.listen();
  port_ = s.acceptor.local_endpoint().port();
  // The thread also uses `this` for finished_, so the object must outlive it; the join in the
  // destructor ensures that.
  thread_ = std::thread([this, state = state_, script = std::move(script)] {
    for (int connection = 0; !state->stopping; ++connection) {
      tcp::socket socket(state->io);
      beast::error_code ec;
      state->acceptor.accept(socket, ec);
      if (ec || state->stopping) return;
      BeastLink link(std::move(socket));
      state->current = link.nativeHandle();
      // Checked again after the descriptor is published. The destructor sets the flag first and
      // reads the descriptor afterwards, so either it sees this socket and shuts it down, or the
      // thread sees the flag here.
      if (state->stopping) return;
      script(link, connection);
      // Withdrawn before cut() closes the socket, since the system may give a closed descriptor's
      // number to another file.
      state->current = -1;
      link.cut();
      ++finished_;
    }
  });
}

ScriptedRoomPeer::~ScriptedRoomPeer() {
  state_->stopping = true;
  // Blocked accepts and reads return once their sockets are shut down.
  ::shutdown(state_->acceptor.native_handle(), SHUT_RDWR);
  const int current = state_->current.load();
  if (current >= 0) ::shutdown(current, SHUT_RDWR);
  thread_.join();
}

std::string ScriptedRoomPeer::url(const std::string& path) const {
  return "ws://127.0.0.1:" + std::to_string(port_) + path;
}

void SharedLog::add(std::string line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(std::move(line));
}

std::vector<std::string> SharedLog::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

// Matches whole lines, not parts: "join" is not found in a log holding only "join room".
bool SharedLog::contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) { return line == text; });
}

}  // namespace rs::test
