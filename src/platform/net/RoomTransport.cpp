#include "platform/net/RoomTransport.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffered_read_stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/net/NetworkService.h"

// Closing a WebSocket tears down the layer under it, found by its type: under a read buffer, the socket it buffers.
namespace boost::beast {

template <class NextLayer, class DynamicBuffer>
void teardown(role_type role, buffered_read_stream<NextLayer, DynamicBuffer>& stream, error_code& ec) {
  using websocket::teardown;
  teardown(role, stream.next_layer(), ec);
}

template <class NextLayer, class DynamicBuffer, class Handler>
void async_teardown(role_type role, buffered_read_stream<NextLayer, DynamicBuffer>& stream,
                    Handler&& handler) {
  using websocket::async_teardown;
  async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

}  // namespace boost::beast

namespace rs {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using ErrorCode = beast::error_code;

// The WebSocket reads its frames 1536 bytes at a time; under it, plain sockets are read in blocks of
// kReadBlockBytes, a system call per block rather than per few events. TLS reads whole records already. Once the
// link is open a plain socket is read once per network poll, so a block holds what a frame brings: at 60 frames a
// second this takes 60 MB/s, far beyond any room; more waits in the kernel, whose receive window holds the server.
// A block that takes a whole frame's arrivals at once leaves the socket alone for the rest of the frame, and a
// server that writes each event on its own then fills its socket's buffer rather than sending a segment per event
// (at 60 frames a second a stock socket.io server streams about 15 % more to a 1 MiB block than to 256 KiB).
constexpr std::size_t kReadBlockBytes = 1u << 20;
// What a queued frame costs beyond its text: the string and its place in the queue. Counted with the text, so a
// flood of one-byte pongs is held to the send limit as surely as a few long frames.
constexpr std::size_t kQueuedFrameCost = 48;
// The socket names the I/O context's own executor rather than a type-erased one, which every read would copy.
using Socket = net::basic_stream_socket<tcp, net::io_context::executor_type>;

// A socket whose reads, while paced, start at most once per network poll: the first read of a poll goes at once, a
// further one waits for the start of the next poll (nextPoll()) unless the one before filled its block. A server
// that streams small frames then meets one large read per frame rather than a read per few of its writes: its
// frames wait in the kernel between our reads and leave its socket in large segments, where a client that reads
// each as it comes makes every write a segment of its own. What arrived before a poll is read in that poll.
class PacedSocket {
 public:
  using executor_type = Socket::executor_type;
  using next_layer_type = Socket;
  using lowest_layer_type = Socket::lowest_layer_type;

  explicit PacedSocket(net::io_context& io) : socket_(io) {}

  executor_type get_executor() noexcept { return socket_.get_executor(); }
  Socket& next_layer() { return socket_; }
  const Socket& next_layer() const { return socket_; }
  lowest_layer_type& lowest_layer() { return socket_.lowest_layer(); }

  template <class Buffers>
  std::size_t read_some(const Buffers& buffers, ErrorCode& ec) {
    return socket_.read_some(buffers, ec);
  }
  template <class Buffers>
  std::size_t write_some(const Buffers& buffers, ErrorCode& ec) {
    return socket_.write_some(buffers, ec);
  }
  template <class Buffers, class Handler>
  auto async_read_some(const Buffers& buffers, Handler&& handler) {
    return net::async_initiate<Handler, void(ErrorCode, std::size_t)>(
        [this](auto&& ready, const Buffers& into) { this->startRead(into, std::move(ready)); }, handler, buffers);
  }
  template <class Buffers, class Handler>
  auto async_write_some(const Buffers& buffers, Handler&& handler) {
    return socket_.async_write_some(buffers, std::forward<Handler>(handler));
  }

  /// Paces the reads from now on, or stops pacing (a waiting read starts at once).
  void pace(bool on) {
    paced_ = on;
    if (!on) resume();
  }
  /// A network poll begins: the waiting read, if any, starts now.
  void nextPoll() {
    readThisPoll_ = false;
    resume();
  }

 private:
  template <class Buffers, class Handler>
  void startRead(const Buffers& buffers, Handler handler) {
    if (paced_ && readThisPoll_) {
      auto held = std::make_shared<Handler>(std::move(handler));
      parked_ = [this, buffers, held] { issue(buffers, std::move(*held)); };
      return;
    }
    issue(buffers, std::move(handler));
  }
  // A read that fills its whole block leaves more in the kernel: the next one may follow in the same poll, so a
  // frame's read takes all that came since the last (a slow frame meets a backlog, not a limit per frame).
  template <class Buffers, class Handler>
  void issue(const Buffers& buffers, Handler handler) {
    readThisPoll_ = true;
    socket_.async_read_some(buffers, [this, block = net::buffer_size(buffers), handler = std::move(handler)](
                                         const ErrorCode& ec, std::size_t bytes) mutable {
      if (!ec && bytes == block) readThisPoll_ = false;
      handler(ec, bytes);
    });
  }
  // Starting a read never completes it inside the call: its handler runs from the I/O context.
  void resume() {
    if (!parked_) return;
    auto start = std::move(parked_);
    parked_ = nullptr;
    start();
  }

  Socket socket_;
  std::function<void()> parked_;
  bool paced_ = false;
  bool readThisPoll_ = false;
};

// Closing the WebSocket tears down the socket under the pacing.
template <class Handler>
void async_teardown(beast::role_type role, PacedSocket& socket, Handler&& handler) {
  websocket::async_teardown(role, socket.next_layer(), std::forward<Handler>(handler));
}

using PlainStream = websocket::stream<beast::buffered_read_stream<PacedSocket, beast::flat_buffer>>;
using TlsStream = websocket::stream<net::ssl::stream<Socket>>;

std::string readFailure(const ErrorCode& ec, std::size_t maxFrameBytes, const websocket::close_reason& reason) {
  if (ec == websocket::error::closed) {
    std::string why = "the server closed the WebSocket (code " + std::to_string(reason.code);
    if (!reason.reason.empty()) why += ", " + std::string(reason.reason.substr(0, 64));
    return why + ")";
  }
  if (ec == net::error::eof || ec == beast::http::error::end_of_stream) return "the server closed the connection";
  if (ec == websocket::error::message_too_big || ec == beast::http::error::buffer_overflow) {
    return "the server sent a frame larger than " + std::to_string(maxFrameBytes) + " bytes";
  }
  return "connection lost: " + ec.message();
}

// TLS context of one wss link: peers are always verified, against the system's store and the CA file if one is set.
std::shared_ptr<net::ssl::context> tlsContext(const RoomTransportOptions& options, std::string& problem) {
  auto context = std::make_shared<net::ssl::context>(net::ssl::context::tls_client);
  ErrorCode ec;
  context->set_verify_mode(net::ssl::verify_peer, ec);
  context->set_default_verify_paths(ec);
  if (ec) problem = "could not load the system's certificate store: " + ec.message();
  if (options.caFile.empty() || !problem.empty()) return context;
  context->load_verify_file(options.caFile, ec);
  if (ec) problem = "could not load the CA file " + options.caFile + ": " + ec.message();
  return context;
}

template <class Stream>
class WebSocketLink final : public RoomTransport,
                            private NetworkService::Starter,
                            public std::enable_shared_from_this<WebSocketLink<Stream>> {
  static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

 public:
  WebSocketLink(NetworkService& network, const RoomTransportOptions& options)
    requires(!kTls)
      : options_(options), network_(network), io_(network.ioContext()), resolver_(io_), ws_(io_),
        closeTimer_(io_) {
    // Beast reads as much as the buffer's free room: without the room held up front, a block is 512 bytes.
    ws_.next_layer().capacity(kReadBlockBytes);
    ws_.next_layer().buffer().reserve(kReadBlockBytes);
  }

  WebSocketLink(NetworkService& network, const RoomTransportOptions& options,
                std::shared_ptr<net::ssl::context> tls, std::string tlsProblem)
    requires(kTls)
      : options_(options), tls_(std::move(tls)), tlsProblem_(std::move(tlsProblem)), network_(network),
        io_(network.ioContext()), resolver_(io_), ws_(io_, *tls_), closeTimer_(io_) {}

  ~WebSocketLink() override {
    if (pacing_) network_.removeStarter(*this);
  }
  WebSocketLink(const WebSocketLink&) = delete;
  WebSocketLink& operator=(const WebSocketLink&) = delete;

  void open(const RoomUrl& url, Events events) override {
    url_ = url;
    events_ = std::move(events);
    auto self = this->shared_from_this();
    if (!tlsProblem_.empty()) {
      net::post(io_, [self] { self->fail(self->tlsProblem_); });
      return;
    }
    resolver_.async_resolve(url_.resolveHost(), url_.port,
                            [self](const ErrorCode& ec, const tcp::resolver::results_type& results) {
                              self->resolved(ec, results);
                            });
  }

  void send(std::string frame, bool urgent) override {
    if (closing_ || ended_) return;
    queuedBytes_ += frame.size() + kQueuedFrameCost;
    if (urgent) {
      queue_.insert(writing_ ? queue_.begin() + 1 : queue_.begin(), std::move(frame));
    } else {
      queue_.push_back(std::move(frame));
    }
    if (open_ && !writing_) writeNext();
  }

  void close() override {
    events_ = {};
    if (closing_ || ended_) return;
    closing_ = true;
    // The close handshake must not wait for polls that may never come.
    stopPacing();
    if (!open_) {
      cut();
      return;
    }
    auto self = this->shared_from_this();
    closeTimer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options_.closeTimeoutSeconds)));
    closeTimer_.async_wait([self](const ErrorCode& ec) {
      if (ec != net::error::operation_aborted) self->cut();
    });
    if (!writing_) startClose();
  }

  std::size_t queuedBytes() const override { return queuedBytes_; }

 private:
  bool stopped() const { return closing_ || ended_; }

  void beginWaiting() override {
    if constexpr (!kTls) socket().nextPoll();
  }

  // Plain sockets are read once per poll from the open WebSocket on; the handshake reads as it needs.
  void startPacing() {
    if constexpr (!kTls) {
      pacing_ = true;
      network_.addStarter(*this);
      socket().pace(true);
    }
  }

  void stopPacing() {
    if constexpr (!kTls) socket().pace(false);
  }

  PacedSocket& socket()
    requires(!kTls)
  {
    return ws_.next_layer().next_layer();
  }

  void resolved(const ErrorCode& ec, const tcp::resolver::results_type& results) {
    if (stopped()) return;
    if (ec) return fail("could not resolve " + url_.host + ": " + ec.message());
    auto self = this->shared_from_this();
    net::async_connect(beast::get_lowest_layer(ws_), results,
                       [self](const ErrorCode& e, const tcp::endpoint&) { self->connected(e); });
  }

  void connected(const ErrorCode& ec) {
    if (stopped()) return;
    if (ec) return fail("could not connect to " + url_.hostHeader() + ": " + ec.message());
    ErrorCode ignored;
    // Small frames (pongs, acks) must not wait for Nagle's algorithm.
    beast::get_lowest_layer(ws_).set_option(tcp::no_delay(true), ignored);
    if constexpr (kTls) {
      startTls();
    } else {
      startWebSocket();
    }
  }

  void startTls()
    requires(kTls)
  {
    auto& tls = ws_.next_layer();
    const std::string host = url_.resolveHost();
    ErrorCode notAnAddress;
    net::ip::make_address(host, notAnAddress);
    // Server name indication takes host names only.
    if (notAnAddress) SSL_set_tlsext_host_name(tls.native_handle(), host.c_str());
    ErrorCode ignored;
    tls.set_verify_mode(net::ssl::verify_peer, ignored);
    tls.set_verify_callback(net::ssl::host_name_verification(host), ignored);
    auto self = this->shared_from_this();
    tls.async_handshake(net::ssl::stream_base::client, [self](const ErrorCode& ec) {
      if (self->stopped()) return;
      if (ec) return self->fail("TLS handshake with " + self->url_.hostHeader() + " failed: " + ec.message());
      self->startWebSocket();
    });
  }

  void startWebSocket() {
    ws_.read_message_max(options_.maxFrameBytes);
    ws_.auto_fragment(false);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& request) { request.set(beast::http::field::user_agent, "ridescene"); }));
    auto self = this->shared_from_this();
    ws_.async_handshake(url_.hostHeader(), url_.target(), [self](const ErrorCode& ec) { self->handshaken(ec); });
  }

  void handshaken(const ErrorCode& ec) {
    if (stopped()) return;
    if (ec) return fail("WebSocket handshake with " + url_.hostHeader() + " failed: " + ec.message());
    open_ = true;
    startPacing();
    if (events_.opened) events_.opened();
    if (stopped()) return;
    read();
    if (!writing_ && !queue_.empty()) writeNext();
  }

  void read() {
    auto self = this->shared_from_this();
    ws_.async_read(buffer_, [self](const ErrorCode& ec, std::size_t) { self->received(ec); });
  }

  void received(const ErrorCode& ec) {
    if (stopped()) return;
    if (ec) return fail(readFailure(ec, options_.maxFrameBytes, ws_.reason()));
    if (ws_.got_text()) {
      const auto data = buffer_.cdata();
      if (events_.text) events_.text(std::string_view(static_cast<const char*>(data.data()), data.size()));
      buffer_.consume(buffer_.size());
    } else {
      const std::size_t bytes = buffer_.size();
      buffer_.consume(bytes);
      if (events_.binary) events_.binary(bytes);
    }
    if (!stopped()) read();
  }

  void writeNext() {
    writing_ = true;
    ws_.text(true);
    auto self = this->shared_from_this();
    ws_.async_write(net::buffer(queue_.front()), [self](const ErrorCode& ec, std::size_t) { self->written(ec); });
  }

  void written(const ErrorCode& ec) {
    if (ended_) return;
    if (ec) {
      writing_ = false;
      if (closing_) return cut();
      return fail("could not send to the server: " + ec.message());
    }
    queuedBytes_ -= queue_.front().size() + kQueuedFrameCost;
    queue_.pop_front();
    if (!queue_.empty()) return writeNext();
    writing_ = false;
    if (closing_) startClose();
  }

  void startClose() {
    if (closeStarted_) return;
    closeStarted_ = true;
    auto self = this->shared_from_this();
    ws_.async_close(websocket::close_code::normal, [self](const ErrorCode&) { self->cut(); });
  }

  void fail(const std::string& why) {
    if (stopped()) return;
    ended_ = true;
    cut();
    auto ended = std::move(events_.ended);
    events_ = {};
    if (ended) ended(why);
  }

  // Stops every pending operation: each completes with an error, and the link goes with the last of them.
  void cut() {
    ErrorCode ignored;
    resolver_.cancel();
    closeTimer_.cancel();
    beast::get_lowest_layer(ws_).close(ignored);
    stopPacing();  // a waiting read starts on the closed socket and ends with an error
    queue_.clear();
    queuedBytes_ = 0;
  }

  RoomTransportOptions options_;
  std::shared_ptr<net::ssl::context> tls_;  // before the stream, which uses it
  std::string tlsProblem_;
  NetworkService& network_;
  net::io_context& io_;
  tcp::resolver resolver_;
  Stream ws_;
  net::steady_timer closeTimer_;
  beast::flat_buffer buffer_;
  RoomUrl url_;
  Events events_;
  std::deque<std::string> queue_;  // front: the frame being written while writing_
  std::size_t queuedBytes_ = 0;
  bool open_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool closeStarted_ = false;
  bool ended_ = false;
  bool pacing_ = false;  // registered for the start of every poll
};

}  // namespace

std::shared_ptr<RoomTransport> makeWebSocketTransport(NetworkService& network, bool secure,
                                                      const RoomTransportOptions& options) {
  if (!secure) return std::make_shared<WebSocketLink<PlainStream>>(network, options);
  std::string problem;
  auto context = tlsContext(options, problem);
  return std::make_shared<WebSocketLink<TlsStream>>(network, options, std::move(context), std::move(problem));
}

}  // namespace rs
