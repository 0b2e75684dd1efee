// The link under a room client: one WebSocket (plain, or over TLS with the certificate always verified) that
// carries text frames both ways, one write in flight, on the network service's I/O context.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/RoomPacket.h"

namespace rs {

class NetworkService;

/// Limits of one link.
struct RoomTransportOptions {
  /// Longest wait, in seconds, for the server's answer to our WebSocket close before the socket is cut.
  double closeTimeoutSeconds = 2;
  /// Largest incoming frame in bytes; a larger one ends the link (the frame is never held whole).
  std::size_t maxFrameBytes = 16u << 20;
  /// PEM file of certificate authorities that wss servers are trusted through besides the system's store; empty:
  /// the system's store only. Verification of the chain and of the host name is always on.
  std::string caFile;
};

class RoomTransport {
 public:
  /// What the link reports. Each runs from a handler of the I/O context (inside NetworkService::poll, on the main
  /// thread), never from inside a call on the transport.
  struct Events {
    std::function<void()> opened;                      ///< the WebSocket handshake is done
    std::function<void(std::string_view frame)> text;  ///< one text frame, in arrival order; viewed for the call only
    std::function<void(std::size_t bytes)> binary;     ///< a binary frame of that size arrived (and was dropped)
    std::function<void(const std::string& why)> ended; ///< the link ended by itself: failure or the server's close
  };

  virtual ~RoomTransport() = default;
  /// Resolves, connects (TLS for wss), and opens the WebSocket at `url.target()`. Call once.
  virtual void open(const RoomUrl& url, Events events) = 0;
  /// Queues one text frame. Frames go out in order, one write in flight; an `urgent` frame goes ahead of every
  /// frame still waiting (not of the one being written). Frames sent before the link is open wait for it; frames
  /// sent after it ended or after close() are dropped.
  virtual void send(std::string frame, bool urgent = false) = 0;
  /// Ends the link: frames already queued are written, then the WebSocket closes (or, before it was open, the
  /// attempt stops). No event is reported after this call. The socket goes only after its pending operations
  /// end; a server that does not answer the close is cut after closeTimeoutSeconds.
  virtual void close() = 0;
  /// Bytes of the frames queued and not yet written, each counted with what holding it costs.
  virtual std::size_t queuedBytes() const = 0;
};

/// A WebSocket link on `network`'s I/O context, over TLS when `secure` (the service must outlive every operation
/// of it; handlers pending when the context goes are destroyed without running). The link keeps itself alive while
/// operations are pending. Once open, a plain link reads its socket once per poll of `network`, at its start. A
/// store or CA file that cannot be read makes open() report `ended`.
std::shared_ptr<RoomTransport> makeWebSocketTransport(NetworkService& network, bool secure,
                                                      const RoomTransportOptions& options);

}  // namespace rs
