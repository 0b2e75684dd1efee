// The room client against the reference room server (the npm socket.io server, with short ping intervals) and
// against a peer of our own that plays the bad servers: garbage, limits, refusals, silence and hang-ups.
#include "platform/net/RoomClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/NetworkService.h"
#include "support/EngineFixture.h"
#include "support/PeerProcess.h"
#include "support/ScriptedRoomPeer.h"

namespace rs::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kNsp = "/roadRaceRoom";

// Polls the network service directly instead of running whole frames, and the client's handlers
// run inside those polls. Recorded events collect in one list as "<name>:<data>", which tests
// search by prefix or compare in order. Servers are either a separate process or a script that
// plays one side of the link, so each wait has a wall-clock limit.
class RoomClientTest : public EngineFixture {
 protected:
  NetworkService& network() { return engine().network(); }

  /// Connects `client` to `url` and notes the events of `names` (see record()).
  void open(RoomClient& client, const std::string& url, const std::vector<std::string>& names) {
    client.setUrl(url);
    client.connect();
    // Handlers are registered after connect() because connect() empties the handler table. No
    // event is missed, since none is delivered before the next poll.
    record(client, names);
  }
  /// Notes every event of `names` as "<name>:<data>" in `events`.
  void record(RoomClient& client, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      // The name is copied for the later call. dump() writes an object's keys in sorted order, so
      // expected strings must list them sorted.
      client.on(name, [this, name](const nlohmann::json& data) { events.push_back(name + ":" + data.dump()); });
    }
  }
  bool pollFor(const std::function<bool()>& done, double seconds = 5) { return pollUntil(network(), done, seconds); }
  // Pass the colon with the name: "connect:" does not match a "connect_error:" entry, while a bare
  // "connect" would.
  bool pollForEvent(const std::string& prefix, double seconds = 5) {
    return pollFor([&] { return hasEvent(prefix); }, seconds);
  }
  bool hasEvent(const std::string& prefix) const {
    for (const std::string& e : events)
      if (e.rfind(prefix, 0) == 0) return true;
    return false;
  }
  /// Keeps polling for `seconds` of wall time.
  void pollFor(double seconds) {
    // The condition is never met, so this runs its full time and the result has no meaning. Tests
    // use it to show that something does not happen.
    pollFor([] { return false; }, seconds);
  }

  std::vector<std::string> events;
};

// --- Against the reference server -----------------------------------------------------------------------

class RoomClientServerTest : public RoomClientTest {
 protected:
  RoomClientServerTest() : server("room-server.js", {"--ping-interval", "100", "--ping-timeout", "100", "--bench"}) {}
  // The check sits in SetUp because a fatal assertion cannot be used in a constructor. When it
  // fails, the test body is not run.
  void SetUp() override { ASSERT_TRUE(server.running()) << server.startError(); }

  PeerProcess server;
};

TEST_F(RoomClientServerTest, JoinsTheNamespaceAndAnswersItsEventsThroughHandlers) {
  RoomClient client;
  client.setUrl(server.wsUrl(kNsp));
  ASSERT_TRUE(client.connect());
  // connect() only starts the attempt. The state stays Connecting until polls have carried the
  // handshake through.
  EXPECT_EQ(client.state(), RoomState::Connecting);
  record(client, {"connect", "mySocketId"});
  ASSERT_TRUE(pollForEvent("connect:"));
  EXPECT_TRUE(client.connected());
  EXPECT_FALSE(client.socketId().empty());
  // The server was started with an interval of 100 ms, which the client keeps in seconds, hence
  // 0.1.
  EXPECT_DOUBLE_EQ(client.handshake().pingIntervalSeconds, 0.1);

  nlohmann::ordered_json request;
  request["nickName"] = "骑手";
  ASSERT_TRUE(client.emit("requstStart", request));
  ASSERT_TRUE(pollForEvent("mySocketId:"));
  // The server answers with the id it knows this connection by, so equality shows that both sides
  // agree on the socket id.
  const nlohmann::json expected = {{"socketId", client.socketId()}};
  EXPECT_EQ(events.back(), "mySocketId:" + expected.dump());
}

TEST_F(RoomClientServerTest, AnswersPingsSoTheServerKeepsTheConnection) {
  RoomClient client;
  open(client, server.wsUrl(kNsp), {"connect", "disconnect"});
  ASSERT_TRUE(pollForEvent("connect:"));
  // Ten ping intervals: a client that did not answer would have been dropped after the first 200 ms.
  pollFor(1.0);
  EXPECT_TRUE(client.connected());
  EXPECT_FALSE(hasEvent("disconnect:"));
  EXPECT_EQ(countOf(LogKind::Error), 0);
}

TEST_F(RoomClientServerTest, AcknowledgementsComeBackWithTheServersArguments) {
  RoomClient client;
  open(client, server.wsUrl("/bench"), {"connect"});
  ASSERT_TRUE(pollForEvent("connect:"));
  std::vector<nlohmann::json> acks;
  for (int i = 0; i < 3; ++i) {
    nlohmann::ordered_json data;
    data["n"] = std::to_string(i);
    // The three emits go out without waiting for one another, so each answer has to find its own
    // callback. A callback gets the whole argument array, where an event handler gets the first
    // argument alone.
    ASSERT_TRUE(client.emit("echo", data, [&acks](const nlohmann::json& args) { acks.push_back(args); }));
  }
  ASSERT_TRUE(pollFor([&] { return acks.size() == 3; }));
  EXPECT_THAT(acks, ElementsAre(nlohmann::json::parse(R"([{"n":"0"}])"), nlohmann::json::parse(R"([{"n":"1"}])"),
                                nlohmann::json::parse(R"([{"n":"2"}])")));
}

TEST_F(RoomClientServerTest, ARefusedNamespaceEndsTheAttemptWithAConnectError) {
  RoomClient client;
  open(client, server.wsUrl("/noSuchRoom"), {"connect", "connect_error"});
  ASSERT_TRUE(pollForEvent("connect_error:"));
  EXPECT_THAT(events.back(), HasSubstr("Invalid namespace"));
  // A refusal ends the attempt for good: no "connect" is raised, one error is logged, and emits
  // return false from then on.
  EXPECT_EQ(client.state(), RoomState::Ended);
  EXPECT_FALSE(hasEvent("connect:"));
  EXPECT_EQ(countOf(LogKind::Error, "refused namespace /noSuchRoom"), 1);
  EXPECT_FALSE(client.emit("raceChat", nlohmann::ordered_json::object())) << "emits while not open are dropped";
}

TEST_F(RoomClientServerTest, DeliversEventsInArrivalOrderOnlyInTheNetworkPhase) {
  RoomClient client;
  client.setUrl(server.wsUrl("/bench"));
  client.connect();
  std::vector<std::string> order;
  client.on("blastEvent", [&](const nlohmann::json&) { order.push_back("first"); });
  // The middle one of three handlers throws each time. The third must still run for the same
  // event, and the later events must still be handled.
  client.on("blastEvent", [&](const nlohmann::json&) {
    order.push_back("throws");
    throw std::runtime_error("handler failure");
  });
  client.on("blastEvent", [&](const nlohmann::json&) { order.push_back("third"); });
  // The count is sent as a number and comes back as text, so it is read with a string default;
  // value() would throw on a number here.
  client.on("blastDone", [&](const nlohmann::json& data) { order.push_back("done:" + data.value("count", "")); });
  record(client, {"connect"});
  ASSERT_TRUE(pollForEvent("connect:"));

  nlohmann::ordered_json blast;
  blast["count"] = 3;
  blast["size"] = 200;
  client.emit("blast", blast);
  EXPECT_TRUE(order.empty()) << "nothing runs inside emit()";
  ASSERT_TRUE(pollFor([&] { return !order.empty() && order.back().rfind("done:", 0) == 0; }));
  // Three events times three handlers give nine entries, grouped by event and in registration
  // order, and then the closing event.
  EXPECT_THAT(order, ElementsAre("first", "throws", "third", "first", "throws", "third", "first", "throws", "third",
                                 "done:3"));
  EXPECT_EQ(countOf(LogKind::Exception, "handler failure"), 3);
}

// The server writes a whole flush at once, so one read holds many frames, some cut at its end.
TEST_F(RoomClientServerTest, AStreamOfThousandsOfEventsArrivesWhole) {
  RoomClient client;
  open(client, server.wsUrl("/bench"), {"connect"});
  ASSERT_TRUE(pollForEvent("connect:"));
  int received = 0;
  std::string done;
  client.on("blastEvent", [&](const nlohmann::json& data) {
    // Counting only events whose field is intact makes a damaged payload show up as a missing one.
    if (data.value("speed", "") == "21.5") ++received;
  });
  client.on("blastDone", [&](const nlohmann::json& data) { done = data.value("count", ""); });
  nlohmann::ordered_json blast;
  blast["count"] = 5000;
  blast["size"] = 300;
  client.emit("blast", blast);
  // Events keep their order, so once "blastDone" is handled the count of received events is final.
  ASSERT_TRUE(pollFor([&] { return !done.empty(); }));
  EXPECT_EQ(done, "5000");
  EXPECT_EQ(received, 5000);
  EXPECT_EQ(countOf(LogKind::Error), 0);
}

// The socket is read once per poll, at its start: what the server sent before a poll is handled in that poll,
// not one frame later.
TEST_F(RoomClientServerTest, WhatArrivedBeforeAPollIsHandledInThatPoll) {
  RoomClient client;
  open(client, server.wsUrl("/bench"), {"connect"});
  ASSERT_TRUE(pollForEvent("connect:"));
  int received = 0;
  std::string done;
  client.on("blastEvent", [&](const nlohmann::json&) { ++received; });
  client.on("blastDone", [&](const nlohmann::json& data) { done = data.value("count", ""); });
  // The count and the closing mark are reset each round, so the results of one round cannot
  // satisfy the next.
  for (int round = 1; round <= 3; ++round) {
    received = 0;
    done.clear();
    nlohmann::ordered_json blast;
    blast["count"] = 20;
    blast["size"] = 200;
    ASSERT_TRUE(client.emit("blast", blast));
    // Well inside the fixture server's ping interval and timeout (100 ms each), which a pause without polls must keep.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // A single poll, not a wait: reading the socket, parsing and running the handlers for all 20
    // events and the closing one must happen within this call.
    network().poll();
    EXPECT_EQ(done, "20") << "round " << round;
    EXPECT_EQ(received, 20) << "round " << round;
  }
}

TEST_F(RoomClientServerTest, EveryConnectStartsFromAnEmptyHandlerTableAndCloseDeliversNothingMore) {
  RoomClient client;
  client.setUrl(server.wsUrl("/bench"));
  client.connect();
  int oldHandler = 0;
  // Belongs to the first connection's table. The blast is requested on the second connection, so
  // this counter must stay at 0.
  client.on("blastEvent", [&](const nlohmann::json&) { ++oldHandler; });
  record(client, {"connect"});
  ASSERT_TRUE(pollForEvent("connect:"));
  const std::uint64_t first = client.connectionId();

  // Connecting while a connection is open replaces it. The id rises by one and the table starts
  // empty, so handlers have to be registered again.
  ASSERT_TRUE(client.connect());
  EXPECT_EQ(client.connectionId(), first + 1);
  EXPECT_EQ(client.handlerCount("blastEvent"), 0u);
  EXPECT_EQ(client.handlerCount("connect"), 0u);
  int received = 0;
  client.on("blastEvent", [&](const nlohmann::json&) { ++received; });
  // Without this, the "connect:" entry of the first connection would satisfy the wait below at
  // once.
  events.clear();
  record(client, {"connect", "disconnect"});
  ASSERT_TRUE(pollForEvent("connect:"));
  nlohmann::ordered_json blast;
  blast["count"] = 50;
  client.emit("blast", blast);
  ASSERT_TRUE(pollFor([&] { return received > 0; }));
  client.close();
  EXPECT_EQ(client.state(), RoomState::Idle);
  EXPECT_EQ(client.handlerCount("blastEvent"), 1u) << "close keeps the table until the next connect";
  // Taken right after close(). Events of the blast that are still on their way may arrive during
  // the polling below, but must not raise this number.
  const int atClose = received;
  pollFor(0.3);
  EXPECT_EQ(received, atClose) << "events of a closed connection reach no handler";
  EXPECT_EQ(oldHandler, 0);
  EXPECT_FALSE(hasEvent("disconnect:")) << "our own close raises no disconnect";
  EXPECT_FALSE(client.emit("echo", nlohmann::ordered_json::object()));
  EXPECT_FALSE(client.emit("echo", nlohmann::ordered_json::object()));
  EXPECT_EQ(countOf(LogKind::Warning, "not connected"), 1) << "one line per connection, not one per emit";
}

TEST_F(RoomClientServerTest, ServerEndRaisesDisconnectAndNothingReconnects) {
  RoomClient client;
  open(client, server.wsUrl(kNsp), {"connect", "disconnect", "raceWillClose"});
  ASSERT_TRUE(pollForEvent("connect:"));
  nlohmann::ordered_json announce;
  announce["room"] = "bikeRoom1";
  client.emit("otherInRoomModel_0", announce);
  // Gives the emit time to leave and the server time to act on it before the signal arrives.
  pollFor(0.2);
  server.sendSignal(SIGTERM);
  ASSERT_TRUE(pollForEvent("disconnect:"));
  EXPECT_TRUE(hasEvent("raceWillClose:")) << "the server closes its rooms before it goes";
  EXPECT_EQ(client.state(), RoomState::Ended);
  // Each connect raises the id by one, so an unchanged id after the wait shows that no new attempt
  // was started.
  const std::uint64_t id = client.connectionId();
  pollFor(0.3);
  EXPECT_EQ(client.connectionId(), id) << "no automatic reconnection";
}

// --- Secure links ---------------------------------------------------------------------------------------

class RoomClientTlsTest : public RoomClientTest {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("ridescene-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Both servers are reached at 127.0.0.1. The first certificate names that address and the
    // second names another host, so the second can fail on the name alone.
    if (!makeCertificate("127.0.0.1", "IP:127.0.0.1", "good") || !makeCertificate("other.example",
                                                                                   "DNS:other.example", "other")) {
      GTEST_SKIP() << "openssl could not make a test certificate";
    }
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The certificate is self-signed, so the same .pem file serves as the server's certificate and
  // as the CA file that vouches for it. The key is written without a passphrase, so the server can
  // load it unattended.
  bool makeCertificate(const std::string& cn, const std::string& san, const std::string& name) {
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + cn +
                                " -addext subjectAltName=" + san + " -keyout " + (dir / (name + ".key")).string() +
                                " -out " + (dir / (name + ".pem")).string() + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  std::vector<std::string> serverArgs(const std::string& name) const {
    return {"--tls-cert", (dir / (name + ".pem")).string(), "--tls-key", (dir / (name + ".key")).string()};
  }
  // Makes one attempt with a new client and returns its first event, or "timeout", which none of
  // the expected texts match. The CA file is set on the shared network service, so each call sets
  // it anew before connecting.
  std::string connectTo(const PeerProcess& server, const std::string& caFile) {
    network().setCaFile(caFile);
    RoomClient client;
    client.setUrl("wss://127.0.0.1:" + std::to_string(server.port()) + kNsp);
    client.connect();
    // Drops the events of the previous attempt, so front() belongs to this one. Nothing is polled
    // between connect() and record(), so no event of this attempt is lost.
    events.clear();
    record(client, {"connect", "connect_error"});
    if (!pollFor([&] { return hasEvent("connect:") || hasEvent("connect_error:"); })) return "timeout";
    return events.front();
  }

  std::filesystem::path dir;
};

TEST_F(RoomClientTlsTest, VerifiesTheServersCertificateAndHostName) {
  PeerProcess good("room-server.js", serverArgs("good"));
  ASSERT_TRUE(good.running()) << good.startError();
  EXPECT_THAT(connectTo(good, ""), HasSubstr("connect_error:")) << "a self-signed server is not in the system store";
  EXPECT_EQ(countOf(LogKind::Error, "certificate verify failed"), 1);
  EXPECT_THAT(connectTo(good, (dir / "good.pem").string()), HasSubstr("connect:{\"sid\""))
      << "trusted through the network service's CA file";

  PeerProcess other("room-server.js", serverArgs("other"));
  ASSERT_TRUE(other.running()) << other.startError();
  // The server's own certificate is given as the CA file, so trust is not in question and the
  // refusal must come from the host name.
  EXPECT_THAT(connectTo(other, (dir / "other.pem").string()), HasSubstr("connect_error:"))
      << "a trusted certificate for another host is refused";
  // This server was accepted a moment ago. Only the CA file differs, one that was never made, and
  // the attempt must fail instead of going on without it.
  EXPECT_THAT(connectTo(good, (dir / "missing.pem").string()), HasSubstr("could not load the CA file"));
}

// --- Against a peer of our own --------------------------------------------------------------------------

TEST_F(RoomClientTest, OpensTheWebSocketAtTheEngineIoPathUnderTheBasePath) {
  SharedLog seen;
  ScriptedRoomPeer peer([&](PeerLink& link, int) {
    if (!link.handshake(kNsp)) return;
    seen.add(link.target());
    // Waits for a text the client does not send, which holds the link open until the other side
    // goes. Returning from the script would hang up, and the client would see a lost connection.
    link.readUntil("never");
  });
  RoomClient client;
  open(client, peer.url(std::string("/base/path") + kNsp), {"connect"});
  ASSERT_TRUE(pollForEvent("connect:"));
  EXPECT_EQ(events.back(), R"(connect:{"sid":"peer-socket"})");
  EXPECT_EQ(client.socketId(), "peer-socket");
  // The last segment of the URL's path is the namespace and stays out of the request. What
  // precedes it becomes the base path in front of "socket.io/".
  EXPECT_THAT(seen.lines(), ElementsAre("/base/path/socket.io/?EIO=4&transport=websocket"));
}

TEST_F(RoomClientTest, BadPacketsAreLoggedAndTheNextGoodEventIsHandled) {
  // The list mixes broken packets with well-formed ones that do not fit, such as a second open
  // packet, an answer nobody waits for and another namespace. It also has the server send
  // "connect" and "disconnect" as plain events, which must not pass for the client's own.
  const std::vector<std::string> bad = {
      "",
      "9garbage",
      "4",
      "49",
      "42/roadRaceRoom,not json",
      R"(42/roadRaceRoom,{"a":"b"})",
      "42/roadRaceRoom,[]",
      "42/roadRaceRoom,[7]",
      R"(42/roadRaceRoom,["connect"])",
      R"(42/roadRaceRoom,["disconnect",{}])",
      "43/roadRaceRoom,[]",
      "43/roadRaceRoom,99[]",
      R"(40/roadRaceRoom,{"sid":"again"})",
      R"(0{"sid":"again","pingInterval":1,"pingTimeout":1})",
      "5",
      R"(42/otherRoom,["good",{"n":"other"}])",
      R"(451-/roadRaceRoom,["good",{"_placeholder":true,"num":0}])",
      R"(42/roadRaceRoom,["unknownEvent",{}])",
      R"(42/roadRaceRoom,["unknownEvent",{}])",
  };
  ScriptedRoomPeer peer([&](PeerLink& link, int) {
    if (!link.handshake(kNsp)) return;
    for (const std::string& frame : bad) {
      link.sendText(frame);
      // Each good event carries the index of the bad frame before it, taken from the element's
      // position in the vector. The loop must therefore bind by reference, not copy.
      link.sendEvent(kNsp, "good", "{\"after\":\"" + std::to_string(&frame - bad.data()) + "\"}");
    }
    link.sendBinary(64);
    link.sendEvent(kNsp, "good", R"({"after":"binary"})");
    link.sendEvent(kNsp, "good", R"({"n":"recovery"},"offset-1")");
    link.readUntil("never");
  });
  RoomClient client;
  open(client, peer.url(kNsp), {"connect", "disconnect", "good"});
  // One "connect", one good event for each bad frame, and two more after the binary frame and the
  // recovery event: with 19 bad frames that makes 22.
  ASSERT_TRUE(pollFor([&] { return events.size() >= bad.size() + 3; }));
  ASSERT_EQ(events.size(), bad.size() + 3) << "one good event after each bad one, nothing else";
  // Entry 0 is "connect", so the event sent after bad frame i stands at i + 1.
  for (std::size_t i = 0; i < bad.size(); ++i) {
    EXPECT_EQ(events[i + 1], "good:{\"after\":\"" + std::to_string(i) + "\"}") << "after " << bad[i];
  }
  EXPECT_EQ(events[bad.size() + 1], R"(good:{"after":"binary"})");
  EXPECT_EQ(events[bad.size() + 2], R"(good:{"n":"recovery"})") << "a recovery offset is not an argument";
  EXPECT_TRUE(client.connected());
  EXPECT_EQ(countOf(LogKind::Warning, "malformed packet"), 11);
  EXPECT_EQ(countOf(LogKind::Warning, "no handler for event \"unknownEvent\""), 1) << "once per name";
  // Two frames carry binary data: the packet that announces an attachment and the raw frame of 64
  // bytes.
  EXPECT_EQ(countOf(LogKind::Warning, "binary"), 2);
  EXPECT_EQ(countOf(LogKind::Warning, "namespace /otherRoom ignored"), 1);
  EXPECT_EQ(countOf(LogKind::Error), 0);
}

TEST_F(RoomClientTest, AGarbageFloodIsLoggedOnlyAtFirst) {
  ScriptedRoomPeer peer([&](PeerLink& link, int) {
    if (!link.handshake(kNsp)) return;
    for (int i = 0; i < 500; ++i) link.sendText("42/roadRaceRoom,garbage");
    link.sendEvent(kNsp, "good", "{}");
    link.readUntil("never");
  });
  RoomClient client;
  open(client, peer.url(kNsp), {"good"});
  ASSERT_TRUE(pollForEvent("good:"));
  // Of 500 bad packets the first 20 get a line each. One more line says that the rest are not
  // logged, so a flood cannot fill the log.
  EXPECT_EQ(countOf(LogKind::Warning, "malformed packet"), 20);
  EXPECT_EQ(countOf(LogKind::Warning, "not logged"), 1);
}

TEST_F(RoomClientTest, FramesOverTheAnnouncedLimitAreDroppedAndTheLinkGoesOn) {
  ScriptedRoomPeer peer([&](PeerLink& link, int) {
    // The peer announces a payload limit of 200 bytes and then breaks it itself with a pad of 400.
    // That event is dropped, while the next one still arrives.
    if (!link.handshake(kNsp, 25000, 20000, 200)) return;
    link.sendEvent(kNsp, "good", "{\"pad\":\"" + std::string(400, 'x') + "\"}");
    link.sendEvent(kNsp, "good", R"({"n":"small"})");
    link.readUntil("never");
  });
  RoomClient client;
  open(client, peer.url(kNsp), {"connect", "good"});
  ASSERT_TRUE(pollForEvent("good:"));
  EXPECT_THAT(events, ElementsAre(R"(connect:{"sid":"peer-socket"})", R"(good:{"n":"small"})"));
  EXPECT_EQ(countOf(LogKind::Warning, "over the payload limit of 200 bytes"), 1);
  EXPECT_FALSE(client.emit("big", nlohmann::ordered_json{{"pad", std::string(300, 'y')}}))
      << "our own emits keep to the limit as well";
  EXPECT_EQ(countOf(LogKind::Warning, "over the server's limit of 200"), 1);
}

TEST_F(RoomClientTest, AFrameBeyondTheReadLimitEndsTheConnection) {
  ScriptedRoomPeer peer([&](PeerLink& link, int) {
    if (!link.handshake(kNsp, 25000, 20000, 100000000)) return;
    link.sendEvent(kNsp, "good", "{\"pad\":\"" + std::string(5000, 'x') + "\"}");
    link.readUntil("never");
  });
  RoomClientOptions options;
  // This is the client's own bound on a frame and holds whatever the server announces, here
  // 100,000,000 bytes. Passing it ends the connection, unlike passing the announced limit, which
  // costs only that one event.
  options.maxFrameBytes = 4096;
  RoomClient client(options);
  open(client, peer.url(kNsp), {"connect", "disconnect", "good"});
  ASSERT_TRUE(pollForEvent("disconnect:"));
  EXPECT_THAT(events.back(), HasSubstr("larger than 4096 bytes"));
  EXPECT_FALSE(hasEvent("good:"));
}

// A server that pings and reads nothing holds our pongs and emits: past the send limit the connection ends, and
// the queue never held more than the limit.
TEST_F(RoomClientTest, AServerThatNeverReadsEndsTheConnectionAtTheSendLimit) {
  // Shared between the script and the test, hence atomic. It is declared before the peer so that
  // it outlives the script that reads it.
  std::atomic<bool> stop{false};
  ScriptedRoomPeer peer([&](PeerLink& link, int) {
    if (!link.handshake(kNsp)) return;
    // Sends pings and never reads, so the client's pongs and emits fill the socket's buffers and
    // then its own queue.
    for (int i = 0; i < 20000 && !stop && link.sendText("2"); ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  });
  RoomClient client;
  open(client, peer.url(kNsp), {"connect", "disconnect"});
  ASSERT_TRUE(pollForEvent("connect:"));
  nlohmann::ordered_json big;
  big["pad"] = std::string(16u << 10, 'x');
  std::size_t most = 0;
  // At most 4000 emits of 16 KiB, about 65 MB, so the loop ends even if the connection does not.
  // It normally stops earlier, at the disconnect.
  for (int i = 0; i < 4000 && !hasEvent("disconnect:"); ++i) {
    client.emit("sendPlayerTransform", big);
    network().poll();
    most = std::max(most, client.queuedBytes());
  }
  ASSERT_TRUE(pollForEvent("disconnect:"));
  stop = true;
  EXPECT_LE(most, client.options().maxQueuedBytes);
  // Without this lower bound the check above would also pass if the connection had ended for
  // another reason with the queue almost empty.
  EXPECT_GT(most, client.options().maxQueuedBytes / 2) << "the queue did fill";
  EXPECT_EQ(countOf(LogKind::Error, "read nothing of"), 1);
  EXPECT_FALSE(client.emit("late", {{"a", "1"}})) << "nothing is queued once the connection ended";
}

// A server that sends faster than the main thread handles: past the receive limit the connection ends; the events
// within it were handled.
TEST_F(RoomClientTest, AFloodOfEventsEndsTheConnectionAtTheReceiveLimit) {
  ScriptedRoomPeer peer([&](PeerLink& link, int) {
    if (!link.handshake(kNsp)) return;
    const std::string pad(1000, 'x');
    for (int i = 0; i < 2000; ++i)
      if (!link.sendEvent(kNsp, "flood", "{\"i\":\"" + std::to_string(i) + "\",\"pad\":\"" + pad + "\"}")) return;
    link.readUntil("never");
  });
  RoomClientOptions options;
  // 64 KiB against a flood of about 2 MB, so the events cannot all wait at once.
  options.maxPendingBytes = 64u << 10;
  RoomClient client(options);
  open(client, peer.url(kNsp), {"connect", "disconnect"});
  int handled = 0;
  client.on("flood", [&](const nlohmann::json&) { ++handled; });
  ASSERT_TRUE(pollForEvent("connect:"));
  // The whole flood waits in the socket; one network phase reads it all before any handler runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(pollForEvent("disconnect:"));
  EXPECT_THAT(events.back(), HasSubstr("wait for their handlers"));
  // Some events reach their handler before the end, but not all 2000: passing the limit does not
  // discard what was accepted within it.
  EXPECT_GT(handled, 0);
  EXPECT_LT(handled, 2000);
  EXPECT_LE(client.pendingBytes(), options.maxPendingBytes);
}

// The limit counts events as they wait, parsed: rider lists whose text is a fifth of the limit end the connection,
// while one list alone, parsed far past the limit, is handled when nothing else waits.
TEST_F(RoomClientTest, TheReceiveLimitCountsEventsAsParsed) {
  // A hundred small objects come to about 8.8 kB of text. Parsed, each key and value takes far
  // more room than its characters.
  std::string list = "{\"raceDataList\":[";
  for (int k = 0; k < 100; ++k) {
    if (k > 0) list += ",";
    list += "{\"socketId\":\"r" + std::to_string(k) +
            "\",\"speed\":\"21.5\",\"distance\":\"3.25\",\"playerPath\":\"1\",\"currentPoint\":\"9\"}";
  }
  list += "]}";
  constexpr int kLists = 10;
  ScriptedRoomPeer peer([&](PeerLink& link, int) {
    if (!link.handshake(kNsp)) return;
    for (int i = 0; i < kLists; ++i)
      if (!link.sendEvent(kNsp, "list", list)) return;
    link.readUntil("never");
  });
  RoomClientOptions options;
  // Ten lists of about 8.8 kB make 88 kB of text and the limit is five times that, about 440 kB.
  // Counting text alone would never reach it, so a disconnect shows that parsed sizes are counted.
  options.maxPendingBytes = list.size() * kLists * 5;
  RoomClient client(options);
  open(client, peer.url(kNsp), {"connect", "disconnect"});
  int handled = 0;
  client.on("list", [&](const nlohmann::json&) { ++handled; });
  ASSERT_TRUE(pollForEvent("connect:"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(pollForEvent("disconnect:"));
  EXPECT_THAT(events.back(), HasSubstr("wait for their handlers"));
  EXPECT_GE(handled, 1);
  EXPECT_LT(handled, kLists);

  // One list whose parsed form is about four times the limit.
  ScriptedRoomPeer single([&](PeerLink& link, int) {
    if (!link.handshake(kNsp)) return;
    if (!link.sendEvent(kNsp, "list", list)) return;
    link.readUntil("never");
  });
  RoomClientOptions tight;
  // Twice the text, about 17.6 kB, which the list exceeds by itself once parsed. It must still be
  // delivered, or a single large event could never get through.
  tight.maxPendingBytes = list.size() * 2;
  RoomClient alone(tight);
  // The first client's "connect:" and "disconnect:" entries would otherwise satisfy the wait below
  // and fail the final check.
  events.clear();
  open(alone, single.url(kNsp), {"connect", "disconnect"});
  handled = 0;
  alone.on("list", [&](const nlohmann::json&) { ++handled; });
  ASSERT_TRUE(pollForEvent("connect:"));
  ASSERT_TRUE(pollFor([&] { return handled == 1; }));
  // Goes on polling after the list was handled, so a disconnect that comes late would be seen as
  // well.
  pollFor(0.2);
  EXPECT_FALSE(hasEvent("disconnect:")) << events.back();
  EXPECT_TRUE(alone.connected());
}

// Each way a server can fail the handshake ends the attempt with one connect_error and no connect.
TEST_F(RoomClientTest, AServerThatFailsTheHandshakeEndsTheAttempt) {
  // The name labels a failure in the output, the script plays the server up to the point where it
  // fails, and the reason is text that the connect_error must contain.
  struct Case {
    const char* name;
    std::function<void(PeerLink&)> script;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"hangs up before the upgrade", [](PeerLink& link) { link.readUpgrade(); }, "WebSocket handshake"},
      {"closes before the open packet",
       [](PeerLink& link) {
         link.accept();
         link.closeWebSocket();
       },
       "closed the WebSocket"},
      {"hangs up before joining",
       [](PeerLink& link) {
         link.accept();
         link.sendOpen();
         // Waits for the client's CONNECT before hanging up, so the link is lost while joining and
         // not earlier, during the open packet.
         link.readUntil(std::string("40") + kNsp + ",");
       },
       "closed the connection"},
      {"sends a close packet",
       [](PeerLink& link) {
         link.accept();
         link.sendOpen();
         link.sendText("1");
         link.readUntil("never");
       },
       "closed the session"},
      {"refuses the namespace",
       [](PeerLink& link) {
         link.accept();
         link.sendOpen();
         link.readUntil(std::string("40") + kNsp + ",");
         link.sendText(std::string("44") + kNsp + R"(,{"message":"room full"})");
         link.readUntil("never");
       },
       "refused namespace /roadRaceRoom: room full"},
      {"stays silent after the upgrade",
       [](PeerLink& link) {
         link.accept();
         link.readUntil("never");
       },
       "no answer to the handshake within 0.3 s"},
      {"never answers the CONNECT",
       [](PeerLink& link) {
         link.accept();
         // Here the server stays lively: it pings and reads the answers, but never confirms the
         // namespace. Pings must not extend the handshake limit, so the attempt still ends after
         // 0.3 s.
         link.sendOpen(50, 50);
         while (link.sendText("2") && link.readText()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
       },
       "no answer to the handshake within 0.3 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRoomPeer peer([&](PeerLink& link, int) { c.script(link); });
    RoomClientOptions options;
    options.handshakeTimeoutSeconds = 0.3;
    RoomClient client(options);
    client.setUrl(peer.url(kNsp));
    client.connect();
    events.clear();
    record(client, {"connect", "connect_error", "disconnect"});
    ASSERT_TRUE(pollForEvent("connect_error:"));
    // A short extra wait, so that a second connect_error or a "disconnect" following the first
    // event would break the count of one.
    pollFor(0.05);
    ASSERT_EQ(events.size(), 1u) << events.back();
    EXPECT_THAT(events[0], HasSubstr(c.reason));
    EXPECT_EQ(client.state(), RoomState::Ended);
  }
}

TEST_F(RoomClientTest, ASilentServerIsLostAfterPingIntervalAndTimeoutWhateverWeSend) {
  ScriptedRoomPeer peer([&](PeerLink& link, int) {
    // An interval of 100 ms and a timeout of 100 ms give the 0.2 s without a ping after which the
    // client must give up.
    if (!link.handshake(kNsp, 100, 100)) return;
    for (int i = 0; i < 3; ++i) {
      link.sendText("2");
      if (!link.readUntil("3")) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    link.readUntil("never");  // silent from here on, while the client keeps sending
  });
  RoomClient client;
  open(client, peer.url(kNsp), {"connect", "disconnect"});
  ASSERT_TRUE(pollForEvent("connect:"));
  const auto start = std::chrono::steady_clock::now();
  while (!hasEvent("disconnect:") && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    // Sends about every 20 ms during the silence. Outgoing traffic must not count as a sign of
    // life from the server.
    client.emit("sendPlayerTransform", nlohmann::ordered_json{{"speed", "20"}});
    pollFor(0.02);
  }
  const double lostAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(hasEvent("disconnect:"));
  EXPECT_THAT(events.back(), HasSubstr("no ping from the server for 0.2 s"));
  // The pings leave at about 0, 0.1 and 0.2 s, and the last one is good for another 0.2 s, so the
  // loss cannot come before about 0.4 s.
  EXPECT_GT(lostAfter, 0.4) << "three pings answered before the silence";
  EXPECT_LT(lostAfter, 2.0);
  EXPECT_EQ(client.state(), RoomState::Ended);
}

TEST_F(RoomClientTest, CloseLeavesTheNamespaceAndTheSessionThenClosesTheWebSocket) {
  SharedLog frames;
  ScriptedRoomPeer peer([&](PeerLink& link, int) {
    if (!link.handshake(kNsp)) return;
    while (auto frame = link.readText()) frames.add(*frame);
    // Reached once no further frame can be read, so this entry marks the end of the link and its
    // place shows that nothing followed.
    frames.add("<closed>");
  });
  RoomClient client;
  open(client, peer.url(kNsp), {"connect"});
  ASSERT_TRUE(pollForEvent("connect:"));
  nlohmann::ordered_json first;
  // "b" is set before "a" on purpose: the expected frame shows that keys go out in the order they
  // were set, not sorted.
  first["b"] = "1";
  first["a"] = "2";
  client.emit("one", first);
  client.emit("two", nlohmann::ordered_json::object());
  // Nothing is polled between the emits and the close, so both frames may still be queued when
  // close() is called. They must go out ahead of the two leaving packets.
  client.close();
  ASSERT_TRUE(pollFor([&] { return frames.contains("<closed>"); }));
  EXPECT_THAT(frames.lines(), ElementsAre(R"(42/roadRaceRoom,["one",{"b":"1","a":"2"}])",
                                          R"(42/roadRaceRoom,["two",{}])", "41/roadRaceRoom,", "1", "<closed>"))
      << "frames already emitted still go out, each in a frame of its own, before the leave";
}

TEST_F(RoomClientTest, AReconnectLeavesTheOldConnectionAndDropsItsQueuedEvents) {
  SharedLog frames;
  ScriptedRoomPeer peer([&](PeerLink& link, int connection) {
    if (!link.handshake(kNsp)) return;
    // Connections are counted from 0. The first gets the stale event and has its frames logged
    // until it closes, and the second gets the fresh one.
    if (connection == 0) {
      link.sendEvent(kNsp, "stale", "{}");
      while (auto frame = link.readText()) frames.add(*frame);
      frames.add("<first closed>");
      return;
    }
    link.sendEvent(kNsp, "fresh", "{}");
    link.readUntil("never");
  });
  RoomClient client;
  client.setUrl(peer.url(kNsp));
  client.connect();
  int stale = 0;
  client.on("stale", [&](const nlohmann::json&) { ++stale; });
  // Reconnects from inside a handler, which replaces the table that handler was called from. The
  // new table has no "connect" handler, so the second connection does not set off a third.
  client.on("connect", [&](const nlohmann::json&) {
    // Whatever arrived with the first connection and waits in the queue must not reach the new table.
    client.connect();
    record(client, {"stale", "fresh"});
  });
  ASSERT_TRUE(pollForEvent("fresh:"));
  ASSERT_TRUE(pollFor([&] { return frames.contains("<first closed>"); }));
  // Both tables are checked: the counter belongs to the old connection's handler, and the "stale:"
  // entry would come from the new one.
  EXPECT_EQ(stale, 0);
  EXPECT_FALSE(hasEvent("stale:"));
  EXPECT_THAT(frames.lines(), ElementsAre("41/roadRaceRoom,", "1", "<first closed>"));
}

TEST_F(RoomClientTest, AnUnusableUrlIsRefusedWithAConnectError) {
  RoomClient client;
  client.setUrl("http://127.0.0.1:8781/roadRaceRoom");
  EXPECT_FALSE(client.connect());
  // Registered after connect() has already failed, and still in time: the error is queued and
  // delivered by the next poll, like any other event.
  record(client, {"connect_error"});
  network().poll();
  EXPECT_THAT(events, ElementsAre(HasSubstr("ws:// or wss://")));
  EXPECT_EQ(countOf(LogKind::Error, "could not connect"), 1);

  client.setUrl("ws://rider:secret@127.0.0.1:8781/roadRaceRoom");
  // A URL with user info is turned down before any connection is tried, and the log line gives the
  // reason without the credentials.
  EXPECT_FALSE(client.connect());
  EXPECT_EQ(countOf(LogKind::Error, "user info"), 1);
  EXPECT_EQ(countOf(LogKind::Error, "secret"), 0) << "a URL's user info never reaches the log";
}

TEST_F(RoomClientTest, DestroyingTheClientWithOperationsPendingTouchesNothingFreed) {
  ScriptedRoomPeer peer([&](PeerLink& link, int) {
    if (!link.handshake(kNsp, 50, 50)) return;
    for (int i = 0; i < 200; ++i) link.sendEvent(kNsp, "good", "{}");
    link.readUntil("never");
  });
  // Gone at every stage of a connection: resolving, handshaking, joined with events queued and writes pending.
  // The sanitizer build also sees any handler that touches a client that is gone.
  int handled = 0;
  for (int round = 0; round < 5; ++round) {
    auto client = std::make_unique<RoomClient>();
    client->setUrl(peer.url(kNsp));
    client->connect();
    client->on("good", [&](const nlohmann::json&) { ++handled; });
    // The rounds poll for 0, 10, 20, 30 and 40 ms before the client goes, so it is destroyed at
    // different stages of the connection.
    pollFor(0.01 * round);
    // Depending on the stage reached, this is dropped or leaves a write pending when the client is
    // destroyed in the same round.
    client->emit("x", nlohmann::ordered_json::object());
    const int atReset = handled;
    client.reset();
    // Polls on without the client, so that a leftover operation or queued event would run now. The
    // count must stay where it was at the reset.
    pollFor(0.05);
    EXPECT_EQ(handled, atReset) << "round " << round;
  }
}

}  // namespace
}  // namespace rs::test
