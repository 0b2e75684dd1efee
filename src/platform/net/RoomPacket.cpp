/*
 * Turns a room server's text frames into RoomPacket values, builds the frames sent back, and
 * splits room URLs into connection parts. decodeRoomFrame picks a path from the first character; a
 * message goes on to decodeSocketIo, which strips type, namespace and ack id from the front before
 * decodeSocketIoPayload judges the JSON. Failures travel as values, a Malformed packet or a
 * RoomUrl with its error set, so callers test those before using other fields. Nothing is kept
 * between calls.
 */
#include "platform/net/RoomPacket.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "platform/net/RoomPacketJson.h"

namespace rs {
namespace {

// Longest ack id taken: ids are counters, and more digits could not be told apart from an overflow.
constexpr std::size_t kMaxAckIdDigits = 15;
// Ping timers beyond a day are not timers a live server uses.
constexpr std::uint64_t kMaxTimerMilliseconds = 86400000;
constexpr std::string_view kReservedEvents[] = {"connect", "connect_error", "disconnect"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Starts from a fresh packet, so fields decoded before the failure do not reach the caller.
RoomPacket malformed(std::string why) {
  RoomPacket p;
  p.kind = RoomPacket::Kind::Malformed;
  p.error = std::move(why);
  return p;
}

RoomPacket ofKind(RoomPacket::Kind kind) {
  RoomPacket p;
  p.kind = kind;
  return p;
}

// A whole non-negative integer number of milliseconds within 1..kMaxTimerMilliseconds; nullopt otherwise.
std::optional<std::uint64_t> timerMilliseconds(const nlohmann::json& value) {
  // A fraction is refused even when its value is whole: 25000 passes, 25000.0 does not.
  if (!value.is_number_unsigned() && !value.is_number_integer()) return std::nullopt;
  // is_number_integer also holds for unsigned values, so both sorts pass through here. Negative
  // values must go before the unsigned read below, which would turn -1 into a huge number.
  if (value.is_number_integer() && value.get<std::int64_t>() < 1) return std::nullopt;
  const auto ms = value.get<std::uint64_t>();
  if (ms < 1 || ms > kMaxTimerMilliseconds) return std::nullopt;
  return ms;
}

RoomPacket decodeOpen(std::string_view text) {
  const nlohmann::json open = parseRoomJson(text);
  // Covers text that is not JSON too, since a discarded value is not an object.
  if (!open.is_object()) return malformed("open packet is not a JSON object");
  const auto sid = open.find("sid");
  // The order matters: get_ref throws on a value that is not a string, so the type is tested
  // first.
  if (sid == open.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) {
    return malformed("open packet without a session id");
  }
  const auto interval = open.find("pingInterval");
  const auto timeout = open.find("pingTimeout");
  // A missing timer and an unusable one both become nullopt and share one error below. The end
  // test must come first, as end() cannot be dereferenced.
  const auto intervalMs = interval == open.end() ? std::nullopt : timerMilliseconds(*interval);
  const auto timeoutMs = timeout == open.end() ? std::nullopt : timerMilliseconds(*timeout);
  if (!intervalMs || !timeoutMs) return malformed("open packet without usable ping timers");
  RoomPacket p = ofKind(RoomPacket::Kind::Open);
  p.handshake.sid = sid->get<std::string>();
  p.handshake.pingIntervalSeconds = static_cast<double>(*intervalMs) / 1000.0;
  p.handshake.pingTimeoutSeconds = static_cast<double>(*timeoutMs) / 1000.0;
  const auto maxPayload = open.find("maxPayload");
  // The limit is optional: without it the handshake keeps its default. When present it must be a
  // positive integer, and a bad one rejects the whole packet.
  if (maxPayload != open.end()) {
    if (!maxPayload->is_number_unsigned() || maxPayload->get<std::uint64_t>() == 0) {
      return malformed("open packet with an unusable payload limit");
    }
    // Clamped so that a limit wider than size_t saturates instead of wrapping to a small number.
    p.handshake.maxPayload = static_cast<std::size_t>(std::min<std::uint64_t>(maxPayload->get<std::uint64_t>(),
                                                                              SIZE_MAX));
  }
  return p;
}

bool reservedEvent(const std::string& name) {
  return std::find(std::begin(kReservedEvents), std::end(kReservedEvents), name) != std::end(kReservedEvents);
}

// The payload of a Socket.IO packet of `type` (0..6 but 5 and 6), checked as the protocol wants it.
RoomPacket decodeSocketIoPayload(int type, std::string_view payloadText) {
  // Stays null when there is no payload, so the type checks below also reject a missing one.
  nlohmann::json payload;
  const bool present = !payloadText.empty();
  if (present) {
    payload = parseRoomJson(payloadText);
    if (payload.is_discarded()) return malformed("payload is not JSON");
  }
  switch (type) {
    case 0: {
      if (!payload.is_object()) return malformed("CONNECT without an object");
      RoomPacket p = ofKind(RoomPacket::Kind::Connect);
      p.data = std::move(payload);
      return p;
    }
    case 1:
      // Tests the text rather than the value: a literal null payload would look like an absent one
      // in `payload`.
      if (present) return malformed("DISCONNECT with a payload");
      return ofKind(RoomPacket::Kind::Disconnect);
    case 2: {
      if (!payload.is_array() || payload.empty()) return malformed("EVENT without a non-empty array");
      if (!payload.front().is_string()) return malformed("EVENT whose first element is not a name");
      RoomPacket p = ofKind(RoomPacket::Kind::Event);
      // Moving the name out leaves a string in the first slot, which is erased below. For
      // ["move",{"x":1}] the event becomes "move" and args [{"x":1}]; for ["move"] args is an
      // empty array.
      p.event = std::move(payload.front().get_ref<std::string&>());
      if (reservedEvent(p.event)) return malformed("EVENT named \"" + p.event + "\", which only the client raises");
      payload.erase(payload.begin());
      p.args = std::move(payload);
      return p;
    }
    case 3: {
      if (!payload.is_array()) return malformed("ACK without an array");
      RoomPacket p = ofKind(RoomPacket::Kind::Ack);
      p.args = std::move(payload);
      return p;
    }
    // Only type 4 arrives here, because decodeSocketIo refuses types above 6 and handles 5 and 6
    // itself.
    default: {
      if (!payload.is_object() && !payload.is_string()) return malformed("CONNECT_ERROR without a reason");
      RoomPacket p = ofKind(RoomPacket::Kind::ConnectError);
      p.data = std::move(payload);
      return p;
    }
  }
}

// Reads the header left to right with `i` as the cursor. In 2/room,12["move"] the type is 2, the
// comma at index 6 ends the namespace "/room", the digits at 7 and 8 give ack id 12, and the
// payload starts at 9.
RoomPacket decodeSocketIo(std::string_view s) {
  if (s.empty()) return malformed("empty message");
  if (!isDigit(s[0]) || s[0] > '6') return malformed("unknown Socket.IO packet type");
  const int type = s[0] - '0';
  std::size_t i = 1;
  const bool binary = type == 5 || type == 6;
  if (binary) {
    const std::size_t start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    // The count needs at least one digit and a closing '-'. Its value is not used, since binary
    // packets are only reported by kind.
    if (i == start || i >= s.size() || s[i] != '-') return malformed("binary packet without an attachment count");
    ++i;
  }
  std::string nsp = "/";
  if (i < s.size() && s[i] == '/') {
    const std::size_t comma = s.find(',', i);
    // Without a comma the namespace runs to the end, as in "1/room", and the payload is empty.
    const std::size_t end = comma == std::string_view::npos ? s.size() : comma;
    nsp.assign(s.substr(i, end - i));
    i = comma == std::string_view::npos ? s.size() : comma + 1;
  }
  std::optional<std::uint64_t> ackId;
  // No valid payload starts with a digit, as each is an array, an object or a string, so digits
  // here can only be an ack id.
  if (i < s.size() && isDigit(s[i])) {
    const std::size_t start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i - start > kMaxAckIdDigits) return malformed("ack id too long");
    std::uint64_t id = 0;
    // The result needs no check: the range holds 1 to 15 digits, which always fit in 64 bits.
    std::from_chars(s.data() + start, s.data() + i, id);
    ackId = id;
  }
  RoomPacket p;
  if (binary) {
    p = ofKind(RoomPacket::Kind::Binary);
  } else {
    p = decodeSocketIoPayload(type, s.substr(i));
    if (p.kind == RoomPacket::Kind::Ack && !ackId) return malformed("ACK without an id");
  }
  if (p.kind == RoomPacket::Kind::Malformed) return p;
  // Set last because the payload decoder returns a new packet that knows neither namespace nor ack
  // id.
  p.nsp = std::move(nsp);
  p.ackId = ackId;
  return p;
}

std::string namespacePart(std::string_view nsp) {
  // The default namespace is left out of the frame; any other is ended by a comma, the mark
  // decodeSocketIo looks for.
  if (nsp.empty() || nsp == "/") return {};
  std::string out(nsp);
  out += ',';
  return out;
}

std::string dumpLenient(const nlohmann::ordered_json& value) {
  // Compact output with non-ASCII text left as it is. The default error handler would throw on
  // invalid UTF-8.
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because this form of std::equal reads as many characters of `b` as
  // `a` has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool hostNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'; }

bool ipv6LiteralChar(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }

// RFC 3986 path characters (percent escapes pass as '%' and two more path characters).
bool pathChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-._~!$&'()*+,;=:@%/").find(c) !=
                                                            std::string_view::npos;
}

// Fills host and port from `authority`; false (with url.error) when it is ill-formed.
bool parseAuthority(std::string_view authority, RoomUrl& url) {
  // Tested before the split at the colon, which would otherwise take "user" in "user:word@host"
  // for the host.
  if (authority.find('@') != std::string_view::npos) {
    url.error = "user info in a room URL is not supported";
    return false;
  }
  std::string_view host;
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos || close == 1) {
      url.error = "ill-formed IPv6 host";
      return false;
    }
    host = authority.substr(0, close + 1);
    if (!std::all_of(host.begin() + 1, host.end() - 1, ipv6LiteralChar)) {
      url.error = "ill-formed IPv6 host";
      return false;
    }
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') {
      url.error = "ill-formed host";
      return false;
    }
    if (!rest.empty()) port = rest.substr(1);
  } else {
    // Splits at the first colon, so an unbracketed "::1" gives an empty host and is refused.
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    if (host.empty() || !std::all_of(host.begin(), host.end(), hostNameChar)) {
      url.error = "ill-formed host";
      return false;
    }
  }
  url.host.assign(host);
  // Also reached by a bare trailing colon: "host:" gets the scheme's default port.
  if (port.empty()) {
    url.port = url.secure ? "443" : "80";
    return true;
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars stops at the first character that is not a digit, so the end test is what refuses
  // "80x".
  if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
    url.error = "port must be a number from 1 to 65535";
    return false;
  }
  // Written back from the number, so "0443" becomes "443" and hostHeader can compare ports as
  // text.
  url.port = std::to_string(value);
  return true;
}

}  // namespace

std::string RoomUrl::resolveHost() const {
  if (host.size() >= 2 && host.front() == '[') return host.substr(1, host.size() - 2);
  return host;
}

std::string RoomUrl::hostHeader() const {
  const bool defaultPort = (secure && port == "443") || (!secure && port == "80");
  return defaultPort ? host : host + ":" + port;
}

// The namespace is not part of the target; it is joined later with the frame from
// encodeRoomConnect.
std::string RoomUrl::target() const { return basePath + "/socket.io/?EIO=4&transport=websocket"; }

RoomUrl parseRoomUrl(std::string_view text) {
  RoomUrl url;
  const std::size_t schemeEnd = text.find("://");
  // Without "://" the scheme is empty and matches neither name, so the substr below always has a
  // real position.
  const std::string_view scheme = schemeEnd == std::string_view::npos ? std::string_view{} : text.substr(0, schemeEnd);
  if (equalsNoCase(scheme, "wss")) {
    url.secure = true;
  } else if (!equalsNoCase(scheme, "ws")) {
    url.error = "a room URL must start with ws:// or wss://";
    return url;
  }
  const std::string_view rest = text.substr(schemeEnd + 3);
  if (rest.find_first_of("?#") != std::string_view::npos) {
    url.error = "a room URL takes no query and no fragment";
    return url;
  }
  const std::size_t slash = rest.find('/');
  if (!parseAuthority(rest.substr(0, slash), url)) return url;
  std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  if (!std::all_of(path.begin(), path.end(), pathChar)) {
    url.error = "ill-formed path";
    return url;
  }
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return url;
  // The path starts with '/', so rfind always succeeds. "/a/b/" is trimmed to "/a/b" and splits
  // into base "/a" and namespace "/b"; "/b" alone leaves the base empty.
  const std::size_t last = path.rfind('/');
  url.basePath.assign(path.substr(0, last));
  url.nsp.assign(path.substr(last));
  return url;
}

RoomPacket decodeRoomFrame(std::string_view frame) {
  if (frame.empty()) return malformed("empty frame");
  const std::string_view data = frame.substr(1);
  switch (frame[0]) {
    case '0': return decodeOpen(data);
    // Text after the type is ignored for this and the other kinds without a body, so "2probe" is
    // still a Ping.
    case '1': return ofKind(RoomPacket::Kind::Close);
    case '2': return ofKind(RoomPacket::Kind::Ping);
    case '3': return ofKind(RoomPacket::Kind::Pong);
    case '4': return decodeSocketIo(data);
    case '5': return ofKind(RoomPacket::Kind::Upgrade);
    case '6': return ofKind(RoomPacket::Kind::Noop);
    default: return malformed("unknown Engine.IO packet type");
  }
}

std::string encodeRoomConnect(std::string_view nsp) { return "40" + namespacePart(nsp); }

std::string encodeRoomDisconnect(std::string_view nsp) { return "41" + namespacePart(nsp); }

// For namespace "/room", event "move", ack id 7 and data {"x":1} this gives
// 42/room,7["move",{"x":1}].
std::string encodeRoomEvent(std::string_view nsp, std::string_view event, const nlohmann::ordered_json& data,
                            std::optional<std::uint64_t> ackId) {
  std::string out = "42" + namespacePart(nsp);
  // Tests presence, not value, so an ack id of 0 is still written.
  if (ackId) out += std::to_string(*ackId);
  out += '[';
  // Dumped as a JSON string so that quotes and backslashes in the name are escaped.
  out += dumpLenient(nlohmann::ordered_json(std::string(event)));
  out += ',';
  out += dumpLenient(data);
  out += ']';
  return out;
}

}  // namespace rs
