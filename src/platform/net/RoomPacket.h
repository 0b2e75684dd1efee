// The room server's wire format: Engine.IO 4 packets, each one WebSocket text frame, carrying Socket.IO 5 packets.
// Pure functions: nothing here touches a socket, a clock or the log, so every frame a server may send can be
// decoded (and fuzzed) on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rs {

/// Where a room client connects: a ws:// or wss:// URL whose last path segment names the Socket.IO namespace and
/// whose path before it is the server's base path ("ws://host:8781/base/roadRaceRoom": base "/base", namespace
/// "/roadRaceRoom"; "ws://host:8781" or "ws://host:8781/": namespace "/").
struct RoomUrl {
  bool secure = false;       ///< wss
  std::string host;          ///< as written, IPv6 literals with their brackets ("[::1]")
  std::string port;          ///< decimal; "80" or "443" when the URL names none
  std::string basePath;      ///< "" or "/seg/..." without a trailing '/'
  std::string nsp = "/";     ///< "/" or "/name"
  std::string error;         ///< empty when the URL is usable; otherwise why not

  bool valid() const { return error.empty(); }
  /// The host to resolve: `host` without IPv6 brackets.
  std::string resolveHost() const;
  /// The Host header: host, with ":port" unless it is the scheme's default.
  std::string hostHeader() const;
  /// The request target of the WebSocket: `<base>/socket.io/?EIO=4&transport=websocket`.
  std::string target() const;
};

/// Splits `url` as RoomUrl says. A URL with another scheme, user info, a query, a fragment, an empty or
/// ill-formed host, or a port outside 1..65535 comes back with `error` set.
RoomUrl parseRoomUrl(std::string_view url);

/// What the server's Engine.IO open packet announces. Times in seconds, sizes in bytes.
struct RoomHandshake {
  std::string sid;
  double pingIntervalSeconds = 25;
  double pingTimeoutSeconds = 20;
  std::size_t maxPayload = 1000000;  ///< the largest packet the server takes (and so, the largest we accept)
};

/// One decoded text frame from the server.
struct RoomPacket {
  enum class Kind {
    Open,          ///< Engine.IO open: `handshake`
    Close,         ///< Engine.IO close: the server ends the session
    Ping,          ///< Engine.IO ping: answer with a pong at once
    Pong,          ///< Engine.IO pong (the server never asks for one)
    Noop,          ///< Engine.IO noop
    Upgrade,       ///< Engine.IO upgrade (meaningless on a WebSocket-only session)
    Connect,       ///< Socket.IO CONNECT answer for `nsp`: joined; `data` is the server's object ({"sid": ...})
    Disconnect,    ///< Socket.IO DISCONNECT: the server put us out of `nsp`
    Event,         ///< Socket.IO EVENT `event` in `nsp`; `args` holds the arguments after the name (an array)
    Ack,           ///< Socket.IO ACK `ackId` in `nsp`; `args` holds its arguments (an array)
    ConnectError,  ///< Socket.IO CONNECT_ERROR: `nsp` refused; `data` holds the reason (an object or a text)
    Binary,        ///< Socket.IO BINARY_EVENT or BINARY_ACK: binary attachments follow, which we do not take
    Malformed,     ///< anything else; `error` says why
  };

  Kind kind = Kind::Malformed;
  std::string nsp = "/";
  std::optional<std::uint64_t> ackId;
  std::string event;
  nlohmann::json args;
  nlohmann::json data;
  RoomHandshake handshake;
  std::string error;
};

/// Decodes one text frame. Never throws; a frame that is not a well-formed packet of the two protocols comes back
/// as Kind::Malformed with the reason. An EVENT must carry a non-empty array whose first element is a text that is
/// not one of the names the client raises itself ("connect", "connect_error", "disconnect"); an ACK an array; a
/// CONNECT an object; a CONNECT_ERROR an object or a text; a DISCONNECT nothing.
RoomPacket decodeRoomFrame(std::string_view frame);

/// Engine.IO frames the client sends.
inline constexpr std::string_view kRoomPongFrame = "3";
inline constexpr std::string_view kRoomCloseFrame = "1";

/// "40" + namespace: joins `nsp`.
std::string encodeRoomConnect(std::string_view nsp);
/// "41" + namespace: leaves `nsp`.
std::string encodeRoomDisconnect(std::string_view nsp);
/// "42" + namespace + ack id + `["event",data]`. Keys keep their order; text that is not UTF-8 is sent with
/// U+FFFD in place of the bad bytes.
std::string encodeRoomEvent(std::string_view nsp, std::string_view event, const nlohmann::ordered_json& data,
                            std::optional<std::uint64_t> ackId = std::nullopt);

}  // namespace rs
