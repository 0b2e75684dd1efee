// The wire format of the room server: every packet kind a server sends, the malformed ones it must not get
// through, the frames we send byte for byte, and how a room URL splits into server, base path and namespace.
#include "platform/net/RoomPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rs {
namespace {

using Kind = RoomPacket::Kind;

// The frame carries its ping times in milliseconds and the decoded handshake holds seconds, so 300
// must come out as 0.3 and 200 as 0.2.
TEST(RoomPacketTest, DecodesTheOpenPacketTimersAndLimit) {
  const RoomPacket p =
      decodeRoomFrame(R"(0{"sid":"abc","upgrades":[],"pingInterval":300,"pingTimeout":200,"maxPayload":4096})");
  ASSERT_EQ(p.kind, Kind::Open) << p.error;
  EXPECT_EQ(p.handshake.sid, "abc");
  EXPECT_DOUBLE_EQ(p.handshake.pingIntervalSeconds, 0.3);
  EXPECT_DOUBLE_EQ(p.handshake.pingTimeoutSeconds, 0.2);
  EXPECT_EQ(p.handshake.maxPayload, 4096u);

  // maxPayload may be left out, unlike sid; the decoder then fills in 1000000 instead of refusing
  // the packet.
  const RoomPacket noLimit = decodeRoomFrame(R"(0{"sid":"abc","pingInterval":25000,"pingTimeout":20000})");
  ASSERT_EQ(noLimit.kind, Kind::Open);
  EXPECT_EQ(noLimit.handshake.maxPayload, 1000000u) << "the server default";
}

TEST(RoomPacketTest, DecodesEveryWellFormedPacket) {
  // One row holds a frame and what it must decode to. A kind without a namespace of its own still
  // expects "/", and "null" expects a JSON null, not an empty array.
  struct Case {
    const char* frame;
    Kind kind;
    const char* nsp;
    const char* event;
    const char* args;  // JSON of args, or of data for CONNECT / CONNECT_ERROR
    // The sentinel is negative because 0 is a real id: "430[]" acknowledges packet 0.
    long long ackId;   // -1: none
  };
  // Rows read left to right: the transport's digit, then for 4 (message) the packet's digit, an
  // optional namespace closed by a comma, an optional ack id, and the JSON. So
  // 42/PKRoom,17["goToPk",{},"offset-9"] is message, event, /PKRoom, id 17, and args are what
  // follows the event name. Binary frames put an attachment count and a dash before the namespace,
  // as in 451-; their namespace and id are still read, but the event and args stay empty.
  const std::vector<Case> cases = {
      {"1", Kind::Close, "/", "", "null", -1},
      {"2", Kind::Ping, "/", "", "null", -1},
      {"3", Kind::Pong, "/", "", "null", -1},
      {"5", Kind::Upgrade, "/", "", "null", -1},
      {"6", Kind::Noop, "/", "", "null", -1},
      {R"(40{"sid":"s1"})", Kind::Connect, "/", "", R"({"sid":"s1"})", -1},
      {R"(40/roadRaceRoom,{"sid":"s2"})", Kind::Connect, "/roadRaceRoom", "", R"({"sid":"s2"})", -1},
      {"41/PKRoom,", Kind::Disconnect, "/PKRoom", "", "null", -1},
      {"41", Kind::Disconnect, "/", "", "null", -1},
      {R"(42["mySocketId",{"socketId":"x"}])", Kind::Event, "/", "mySocketId", R"([{"socketId":"x"}])", -1},
      {R"(42/boatRaceRoom,["raceWillClose"])", Kind::Event, "/boatRaceRoom", "raceWillClose", "[]", -1},
      {R"(42/PKRoom,17["goToPk",{},"offset-9"])", Kind::Event, "/PKRoom", "goToPk", R"([{},"offset-9"])", 17},
      {R"(43/PKRoom,17[{"ok":"1"}])", Kind::Ack, "/PKRoom", "", R"([{"ok":"1"}])", 17},
      {"430[]", Kind::Ack, "/", "", "[]", 0},
      {R"(44/PKRoom,{"message":"Invalid namespace"})", Kind::ConnectError, "/PKRoom", "",
       R"({"message":"Invalid namespace"})", -1},
      {R"(44"refused")", Kind::ConnectError, "/", "", R"("refused")", -1},
      {R"(451-/PKRoom,["x",{"_placeholder":true,"num":0}])", Kind::Binary, "/PKRoom", "", "null", -1},
      {R"(461-/PKRoom,3[{"_placeholder":true,"num":0}])", Kind::Binary, "/PKRoom", "", "null", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    RoomPacket p = decodeRoomFrame(c.frame);
    // A wrong kind ends the whole test, so the rows after it go unchecked; the trace above names
    // the frame.
    ASSERT_EQ(p.kind, c.kind) << p.error;
    EXPECT_EQ(p.nsp, c.nsp);
    EXPECT_EQ(p.event, c.event);
    // CONNECT and CONNECT_ERROR carry their JSON in data, the other kinds in args. The choice
    // follows the expected kind, which the assertion above has already matched.
    const nlohmann::json& carried = (c.kind == Kind::Connect || c.kind == Kind::ConnectError) ? p.data : p.args;
    EXPECT_EQ(carried, nlohmann::json::parse(c.args));
    EXPECT_EQ(p.ackId.has_value(), c.ackId >= 0);
    // p.ackId is tested again because the expectation above does not stop the test, and an empty
    // optional must not be dereferenced.
    if (c.ackId >= 0 && p.ackId) {
      EXPECT_EQ(*p.ackId, static_cast<std::uint64_t>(c.ackId));
    }
  }
}

TEST(RoomPacketTest, RefusesMalformedPackets) {
  // The frames go by packet type: unknown or empty, open, message, connect, disconnect, event,
  // ack, connect error, binary. Among the rules they pin: ping times must be positive numbers
  // within a limit, CONNECT needs an object, an event needs a leading string that is not a
  // reserved name such as "connect", an ack needs an id, a 16-digit id is refused, and a binary
  // packet needs both its count and its dash.
  const std::vector<std::string> frames = {
      "",
      "7",
      "x",
      "0",
      "0not json",
      R"(0{"pingInterval":1,"pingTimeout":1})",
      R"(0{"sid":"a","pingInterval":0,"pingTimeout":1})",
      R"(0{"sid":"a","pingInterval":-5,"pingTimeout":1})",
      R"(0{"sid":"a","pingInterval":"25000","pingTimeout":1})",
      R"(0{"sid":"a","pingInterval":1,"pingTimeout":1,"maxPayload":0})",
      R"(0{"sid":"a","pingInterval":99999999999,"pingTimeout":1})",
      "4",
      "47",
      "4x",
      "40[]",
      "40/room,",
      R"(41/room,{"a":1})",
      "42",
      "42/room,",
      "42/room,not json",
      "42/room,{}",
      "42/room,[]",
      "42/room,[1,2]",
      R"(42/room,[{"a":"b"}])",
      R"(42/room,["connect"])",
      R"(42/room,["disconnect",{}])",
      R"(42/room,["connect_error",{}])",
      R"(42/room,["ok"]trailing)",
      R"(42/room,1234567890123456["ok"])",
      "43/room,[]",
      R"(43/room,5{"a":1})",
      "44/room,5",
      "44/room,",
      "45-/room,[]",
      "451/room,[]",
  };
  for (const std::string& frame : frames) {
    const RoomPacket p = decodeRoomFrame(frame);
    EXPECT_EQ(p.kind, Kind::Malformed) << frame;
    EXPECT_FALSE(p.error.empty()) << frame;
  }
}

TEST(RoomPacketTest, EncodesFramesByteForByte) {
  // The root namespace is left out together with its comma, so "/" gives a bare "40".
  EXPECT_EQ(encodeRoomConnect("/roadRaceRoom"), "40/roadRaceRoom,");
  EXPECT_EQ(encodeRoomConnect("/"), "40");
  EXPECT_EQ(encodeRoomDisconnect("/PKRoom"), "41/PKRoom,");
  EXPECT_EQ(encodeRoomDisconnect("/"), "41");

  // ordered_json is needed here: plain nlohmann::json sorts its keys and would put alpha first.
  nlohmann::ordered_json data;
  data["zeta"] = "1";
  data["alpha"] = "2";
  data["nickName"] = "骑手 \"A\"";
  EXPECT_EQ(encodeRoomEvent("/roadRaceRoom", "requstStart", data),
            R"(42/roadRaceRoom,["requstStart",{"zeta":"1","alpha":"2","nickName":"骑手 \"A\""}])")
      << "keys keep the order they were added in";
  // The id follows the packet type with no separator, so 4212 is 42 and then id 12.
  EXPECT_EQ(encodeRoomEvent("/", "echo", nlohmann::ordered_json::object(), 12), R"(4212["echo",{}])");

  // The literal is split before "b" because b is a hex digit and would be taken into the \xff
  // escape. EF BF BD is U+FFFD in UTF-8.
  nlohmann::ordered_json bad;
  bad["nickName"] = std::string("a\xff" "b");
  EXPECT_EQ(encodeRoomEvent("/r", "x", bad), "42/r,[\"x\",{\"nickName\":\"a\xEF\xBF\xBD" "b\"}]")
      << "a text that is not UTF-8 is sent with a replacement character, never thrown on";
}

TEST(RoomPacketTest, AnEncodedEventDecodesToWhatWasSent) {
  nlohmann::ordered_json data;
  data["socketId"] = "s";
  data["speed"] = "21.5";
  const RoomPacket p = decodeRoomFrame(encodeRoomEvent("/boatRaceRoom", "sendPlayerTransform", data, 4));
  ASSERT_EQ(p.kind, Kind::Event);
  EXPECT_EQ(p.nsp, "/boatRaceRoom");
  EXPECT_EQ(p.event, "sendPlayerTransform");
  // The event name is not repeated in args, and the comparison ignores key order because the plain
  // json type sorts its keys.
  EXPECT_EQ(p.args, nlohmann::json::array({nlohmann::json{{"socketId", "s"}, {"speed", "21.5"}}}));
  EXPECT_EQ(p.ackId, 4u);
}

TEST(RoomPacketTest, SplitsRoomUrls) {
  struct Case {
    const char* url;
    bool secure;
    const char* host;
    const char* port;
    const char* base;
    const char* nsp;
    const char* target;
    const char* hostHeader;
  };
  // The last path segment becomes the namespace and whatever precedes it the base path:
  // /api/v2/PKRoom gives /api/v2 and /PKRoom. A trailing slash is dropped and an empty path means
  // "/". The port defaults to 80 or 443 by scheme, and the host header omits a default port even
  // when the URL spells it out, as with host:80.
  const std::vector<Case> cases = {
      {"ws://127.0.0.1:8781/roadRaceRoom", false, "127.0.0.1", "8781", "", "/roadRaceRoom",
       "/socket.io/?EIO=4&transport=websocket", "127.0.0.1:8781"},
      {"wss://rooms.example.com/api/v2/PKRoom", true, "rooms.example.com", "443", "/api/v2", "/PKRoom",
       "/api/v2/socket.io/?EIO=4&transport=websocket", "rooms.example.com"},
      {"WS://host", false, "host", "80", "", "/", "/socket.io/?EIO=4&transport=websocket", "host"},
      {"ws://host:80/", false, "host", "80", "", "/", "/socket.io/?EIO=4&transport=websocket", "host"},
      {"ws://[::1]:9000/base/boatRaceRoom/", false, "[::1]", "9000", "/base", "/boatRaceRoom",
       "/base/socket.io/?EIO=4&transport=websocket", "[::1]:9000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const RoomUrl url = parseRoomUrl(c.url);
    ASSERT_TRUE(url.valid()) << url.error;
    EXPECT_EQ(url.secure, c.secure);
    EXPECT_EQ(url.host, c.host);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.basePath, c.base);
    EXPECT_EQ(url.nsp, c.nsp);
    EXPECT_EQ(url.target(), c.target);
    EXPECT_EQ(url.hostHeader(), c.hostHeader);
  }
  // host keeps the brackets of an IPv6 literal, which the host header needs; resolveHost() takes
  // them off for address lookup.
  EXPECT_EQ(parseRoomUrl("ws://[::1]:9000/x").resolveHost(), "::1");
}

TEST(RoomPacketTest, RefusesUnusableRoomUrls) {
  // Refused are other schemes, a missing host, user info, a query or fragment, ports outside 1 to
  // 65535 or with stray characters, spaces and line breaks, and bad or unclosed IPv6 brackets. A
  // line break in the path would otherwise be able to start a header line of its own in the HTTP
  // request.
  for (const char* url : {"", "http://127.0.0.1:8781/roadRaceRoom", "https://host/x", "ws:/host", "ws://",
                          "ws://:8781/x", "ws://user:pw@host/x", "ws://host/x?token=1", "ws://host/x#frag",
                          "ws://host:0/x", "ws://host:65536/x", "ws://host:80a/x", "ws://ho st/x",
                          "ws://host/a b", "ws://host/x\r\nHost: evil", "ws://[zz]/x", "ws://[::1/x"}) {
    const RoomUrl parsed = parseRoomUrl(url);
    EXPECT_FALSE(parsed.valid()) << url;
  }
}

}  // namespace
}  // namespace rs
