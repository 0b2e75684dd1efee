// The room client side by side with the official Node socket.io client in one run, on two servers: a socket.io
// server as the npm package ships it (bench/stock-socketio-server.js, argument 1: no corking, no batching, what a
// host app meets at its service) and the reference room server (argument 0, which corks each flush): events per
// second received and sent on one connection, and the acknowledged round trip (p50, p99). Then the main thread's
// cost of handing one 200-byte event to its handler, and the memory one connection holds with 200 riders in its
// room. Goals on the stock server: receive at least 1.5 × Node's, send at least 2 ×, ack p99 at most 0.5 ×;
// dispatch at most 5 µs; under 4 MiB.
//
// Our client runs as the module runs it, on the network service polled by the main thread, and Node's runs its own
// event loop as it always did: it waits on its socket, then reads and handles what came. For the receive rate ours
// polls once per frame (the second argument: 1000 frames a second, the most --fps takes, or the module's default 60;
// a figure at 60 is counted in whole frames, so it reads a little low) and sleeps between
// frames (polling without pause, as an event loop does, scores about the same). The server streams the events
// and writes each of its flushes at once, so that the figure is the client's and not the server's. For
// the send rate and the round trips, where a frame's wait would be measured instead of the client, the main thread
// does nothing but poll, sleeping 20 µs whenever a poll brought nothing new, like an event loop waiting on its
// socket. Each figure alternates the two clients round by round. The receive benchmark also reports the main
// thread's processor time per event received, socket reads included. Each receive figure is taken on a burst of
// 20,000 events and on a stream of 100,000, where both ends have settled into their pace (Node's client receives
// more slowly the longer it goes on). A bare reader that only takes bytes shows what each server can send to any
// client at all (BM_ReceiveCeilingOfTheServer).
#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "activities/freeride/FreeMotionInit.h"
#include "bridge/ConfigP.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "module/Module.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/net/NetworkService.h"
#include "platform/net/RoomClient.h"
#include "support/PeerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEvents = 20000;
constexpr int kRoundTrips = 2000;

/// 0: the reference room server with its measuring namespace; 1: the stock socket.io server.
rs::test::PeerProcess& server(long kind = 0) {
  if (kind == 1) {
    static rs::test::PeerProcess stock("../bench/stock-socketio-server.js", {});
    return stock;
  }
  static rs::test::PeerProcess instance("room-server.js", {"--bench"});
  return instance;
}

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A connected client of our own on the "/bench" namespace, polled without pause.
// Its limits are set above the workloads' bursts (up to 100,000 events sent or received at once): the module's defaults
// would end the connection, as they are meant to against a server that floods.
rs::RoomClientOptions benchOptions() {
  rs::RoomClientOptions options;
  options.maxQueuedBytes = 64u << 20;
  options.maxPendingBytes = 256u << 20;
  return options;
}

struct Connection {
  rs::NetworkService network;
  rs::RoomClient client{network, benchOptions()};

  // Short sleeps that end when asked, not up to 50 µs later.
  Connection() { prctl(PR_SET_TIMERSLACK, 1UL); }

  bool open(long kind = 0, const std::string& nsp = "/bench") {
    client.setUrl(server(kind).wsUrl(nsp));
    client.connect();
    const auto ready = [&] { return client.connected() || client.state() == rs::RoomState::Ended; };
    return pollUntil(ready, ready, 10) && client.connected();
  }
  /// Polls until `done()`; after a poll in which `progress()` did not change, sleeps 20 µs.
  template <class Done, class Progress>
  bool pollUntil(Done done, Progress progress, double limitSeconds = 60) {
    const auto start = Clock::now();
    auto last = progress();
    while (!done()) {
      if (seconds(start) > limitSeconds) return false;
      network.poll();
      const auto now = progress();
      if (now == last) std::this_thread::sleep_for(std::chrono::microseconds(20));
      last = now;
    }
    return true;
  }
  /// Polls once per frame until `done()`, frames paced to the wall clock at `fps` a second as the host paces them.
  template <class Done>
  bool pollEachFrameUntil(Done done, long fps, double limitSeconds = 60) {
    const auto start = Clock::now();
    const auto frameTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    for (long frame = 1; !done(); ++frame) {
      if (seconds(start) > limitSeconds) return false;
      network.poll();
      std::this_thread::sleep_until(start + frame * frameTime);
    }
    return true;
  }
};

nlohmann::ordered_json sinkPayload() {
  nlohmann::ordered_json payload;
  payload["socketId"] = "bench";
  payload["speed"] = "21.5";
  payload["distance"] = "3.25";
  payload["pad"] = std::string(140, 'x');
  return payload;
}

// Runs the Node client once; its JSON line.
nlohmann::json runNode(long kind, const std::string& mode, int count) {
  const std::string command = "node " + std::string(RIDESCENE_SOURCE_ROOT) + "/bench/room-client-node.js " +
                              "http://127.0.0.1:" + std::to_string(server(kind).port()) + "/bench " + mode + " " +
                              std::to_string(count);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("could not start node");
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  if (pclose(pipe) != 0) throw std::runtime_error("the Node client failed: " + out);
  return nlohmann::json::parse(out);
}

bool serverUp(benchmark::State& state, long kind) {
  state.SetLabel(kind == 1 ? "stock socket.io server" : "reference room server");
  if (server(kind).running()) return true;
  state.SkipWithError(("the room server did not start: " + server(kind).startError()).c_str());
  return false;
}

// Our client on the three workloads; each returns the seconds it took, or a negative number when it failed.
class OurClient {
 public:
  bool open(long kind) {
    if (!c_.open(kind)) return false;
    c_.client.on("blastEvent", [this](const nlohmann::json&) { ++received_; });
    c_.client.on("blastDone", [this](const nlohmann::json&) { blastDone_ = true; });
    return true;
  }

  /// The server sends `count` events, polled once per frame at `fps` frames a second; `cpu` gets the main thread's
  /// processor seconds.
  double receive(long fps, int count, double* cpu) {
    received_ = 0;
    blastDone_ = false;
    const auto start = Clock::now();
    const double cpuStart = threadCpuSeconds();
    c_.client.emit("blast", {{"count", count}, {"size", 200}});
    const auto done = [this] { return blastDone_; };
    const bool finished = c_.pollEachFrameUntil(done, fps);
    *cpu = threadCpuSeconds() - cpuStart;
    return finished && received_ == count ? seconds(start) : -1;
  }

  /// We send kEvents, then ask for the count, which comes back once the server has taken them all.
  double send() {
    const nlohmann::ordered_json payload = sinkPayload();
    int counted = -1;
    const auto start = Clock::now();
    for (int i = 0; i < kEvents; ++i) c_.client.emit("sink", payload);
    c_.client.emit("sinkCount", nlohmann::ordered_json::object(),
                   [&](const nlohmann::json& args) { counted = std::stoi(args.at(0).at("count").get<std::string>()); });
    const bool back = c_.pollUntil([&] { return counted >= 0; }, [&] { return c_.client.queuedBytes(); });
    return back && counted == kEvents ? seconds(start) : -1;
  }

  /// kRoundTrips acknowledged emits one after the other; their round trips in microseconds (empty on failure).
  std::vector<double> acks() {
    nlohmann::ordered_json payload;
    payload["socketId"] = "bench";
    payload["speed"] = "21.5";
    std::vector<double> rtt;
    for (int i = 0; i < kRoundTrips; ++i) {
      bool back = false;
      const auto start = Clock::now();
      c_.client.emit("echo", payload, [&](const nlohmann::json&) { back = true; });
      if (!c_.pollUntil([&] { return back; }, [&] { return back; }, 5)) return {};
      rtt.push_back(seconds(start) * 1e6);
    }
    return rtt;
  }

 private:
  Connection c_;
  int received_ = 0;
  bool blastDone_ = false;
};

void rates(benchmark::State& state, double oursSeconds, double nodeSeconds, int count = kEvents) {
  const double events = count * static_cast<double>(state.iterations());
  state.counters["ours_events_per_s"] = events / oursSeconds;
  state.counters["node_events_per_s"] = events / nodeSeconds;
  state.counters["ours_over_node"] = nodeSeconds / oursSeconds;
}

double percentile(std::vector<double>& values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

// Each benchmark runs one workload with our client and with Node's in turns, so that both meet the machine in the
// same state; the iteration time is ours.

void BM_ReceiveSideBySide(benchmark::State& state) {
  if (!serverUp(state, state.range(0))) return;
  OurClient ours;
  if (!ours.open(state.range(0))) return state.SkipWithError("could not connect");
  const int count = static_cast<int>(state.range(2));
  double oursTotal = 0;
  double nodeTotal = 0;
  double cpu = 0;
  for (auto _ : state) {
    double spent = 0;
    const double elapsed = ours.receive(state.range(1), count, &spent);
    if (elapsed < 0) return state.SkipWithError("our client lost events");
    state.SetIterationTime(elapsed);
    oursTotal += elapsed;
    cpu += spent;
    nodeTotal += runNode(state.range(0), "receive", count)["seconds"].get<double>();
  }
  rates(state, oursTotal, nodeTotal, count);
  state.counters["main_thread_us_per_event"] = cpu * 1e6 / (count * static_cast<double>(state.iterations()));
}
// Arguments: the server, our frames a second, the events of one blast (a burst, and a stream five times as long).
BENCHMARK(BM_ReceiveSideBySide)
    ->ArgsProduct({{1, 0}, {1000, 60}, {kEvents, 5 * kEvents}})
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

void BM_SendSideBySide(benchmark::State& state) {
  if (!serverUp(state, state.range(0))) return;
  OurClient ours;
  if (!ours.open(state.range(0))) return state.SkipWithError("could not connect");
  double oursTotal = 0;
  double nodeTotal = 0;
  for (auto _ : state) {
    const double elapsed = ours.send();
    if (elapsed < 0) return state.SkipWithError("the server did not count all our events");
    state.SetIterationTime(elapsed);
    oursTotal += elapsed;
    const nlohmann::json node = runNode(state.range(0), "send", kEvents);
    if (node["received"].get<int>() != kEvents) return state.SkipWithError("Node's events went missing");
    nodeTotal += node["seconds"].get<double>();
  }
  rates(state, oursTotal, nodeTotal);
}
BENCHMARK(BM_SendSideBySide)->Arg(1)->Arg(0)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_AckRoundTripSideBySide(benchmark::State& state) {
  if (!serverUp(state, state.range(0))) return;
  OurClient ours;
  if (!ours.open(state.range(0))) return state.SkipWithError("could not connect");
  std::vector<double> oursRtt;
  std::vector<double> nodeRtt;
  for (auto _ : state) {
    std::vector<double> round = ours.acks();
    if (round.empty()) return state.SkipWithError("no acknowledgement");
    double spent = 0;
    for (double us : round) spent += us * 1e-6;
    state.SetIterationTime(spent);
    oursRtt.insert(oursRtt.end(), round.begin(), round.end());
    const nlohmann::json node = runNode(state.range(0), "ack", kRoundTrips);
    for (const auto& us : node["rtt_us"]) nodeRtt.push_back(us.get<double>());
  }
  state.counters["ours_p50_us"] = percentile(oursRtt, 0.50);
  state.counters["node_p50_us"] = percentile(nodeRtt, 0.50);
  state.counters["ours_p99_us"] = percentile(oursRtt, 0.99);
  state.counters["node_p99_us"] = percentile(nodeRtt, 0.99);
  state.counters["ours_p99_over_node"] = state.counters["ours_p99_us"] / state.counters["node_p99_us"];
}
BENCHMARK(BM_AckRoundTripSideBySide)->Arg(1)->Arg(0)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

// --- What the server can send at all -------------------------------------------------------------------

// A reader that costs next to nothing per event: a bare socket that joins "/bench", asks for a blast and takes the
// bytes in 1 MiB reads, every `intervalMs` milliseconds (draining what is there) or, at 0, in blocking reads as they
// come, looking only for the blast's end. No client receives from that server faster than this reader's best.
class BareReader {
 public:
  BareReader() : buffer_(1u << 20) {}
  ~BareReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  BareReader(const BareReader&) = delete;
  BareReader& operator=(const BareReader&) = delete;

  bool open(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return sendAll("GET /socket.io/?EIO=4&transport=websocket HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                   "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n") &&
           readUntil("\"maxPayload\"") && sendText("40/bench,") && readUntil("40/bench,{");
  }

  /// Seconds until the whole blast of `count` events arrived, or a negative number when it did not.
  double blast(int intervalMs, int count) {
    if (!sendText(R"(42/bench,["blast",{"count":)" + std::to_string(count) + R"(,"size":200}])")) return -1;
    const auto start = Clock::now();
    carry_.clear();
    for (long turn = 1; seconds(start) < 60; ++turn) {
      if (intervalMs > 0) std::this_thread::sleep_until(start + std::chrono::milliseconds(intervalMs * turn));
      while (true) {
        const ssize_t n = ::recv(fd_, buffer_.data(), buffer_.size(), intervalMs > 0 ? MSG_DONTWAIT : 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) return -1;
        if (ends(std::string_view(buffer_.data(), static_cast<std::size_t>(n)))) return seconds(start);
      }
    }
    return -1;
  }

 private:
  static constexpr std::string_view kEnd = "blastDone";

  // Whether the blast's end is in `chunk`, or across it and the one before.
  bool ends(std::string_view chunk) {
    const std::string seam = carry_ + std::string(chunk.substr(0, kEnd.size()));
    if (seam.find(kEnd) != std::string::npos || chunk.find(kEnd) != std::string_view::npos) return true;
    carry_ = std::string(chunk.substr(chunk.size() - std::min(chunk.size(), kEnd.size())));
    return false;
  }
  bool sendAll(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  }
  // A masked text frame; the mask of zeros leaves the text as it is.
  bool sendText(const std::string& text) {
    std::string frame = "\x81";
    if (text.size() < 126) {
      frame += static_cast<char>(0x80 | text.size());
    } else {
      frame += static_cast<char>(0x80 | 126);
      frame += static_cast<char>(text.size() >> 8);
      frame += static_cast<char>(text.size() & 0xff);
    }
    frame += std::string(4, '\0') + text;
    return sendAll(frame);
  }
  bool readUntil(std::string_view mark) {
    std::string seen;
    while (seen.find(mark) == std::string::npos) {
      const ssize_t n = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
      if (n <= 0) return false;
      seen.append(buffer_.data(), static_cast<std::size_t>(n));
    }
    return true;
  }

  int fd_ = -1;
  std::vector<char> buffer_;
  std::string carry_;
};

// The server's own ceiling beside the two clients' figures: arguments are the server, the read interval and the
// events of one blast.
void BM_ReceiveCeilingOfTheServer(benchmark::State& state) {
  if (!serverUp(state, state.range(0))) return;
  BareReader reader;
  if (!reader.open(server(state.range(0)).port())) return state.SkipWithError("could not connect");
  double total = 0;
  for (auto _ : state) {
    const double elapsed = reader.blast(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    if (elapsed < 0) return state.SkipWithError("the blast did not end");
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  state.counters["bare_events_per_s"] = static_cast<double>(state.range(2) * state.iterations()) / total;
}
BENCHMARK(BM_ReceiveCeilingOfTheServer)
    ->ArgsProduct({{1, 0}, {0, 1, 4, 16}, {kEvents, 5 * kEvents}})
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

// --- Main-thread cost of one event ----------------------------------------------------------------------

// A link that hands the client the frames the benchmark gives it, with no socket under it.
class FeedLink : public rs::RoomTransport {
 public:
  void open(const rs::RoomUrl&, Events events) override { events_ = std::move(events); }
  void send(std::string, bool) override {}
  void close() override { events_ = {}; }
  std::size_t queuedBytes() const override { return 0; }
  void feed(std::string frame) {
    if (events_.text) events_.text(std::move(frame));
  }

 private:
  Events events_;
};

// From a text frame arriving to its handler having run: decoding both protocols, parsing the payload, the queue,
// and the dispatch by name. The socket read comes on top (main_thread_us_per_event of BM_ReceiveSideBySide has both).
void BM_DispatchOne200ByteEvent(benchmark::State& state) {
  rs::NetworkService network;
  rs::RoomClient client(network);
  auto link = std::make_shared<FeedLink>();
  client.setTransportFactory([link](const rs::RoomUrl&) { return link; });
  client.setUrl("ws://127.0.0.1:1/roadRaceRoom");
  client.connect();
  link->feed(R"(0{"sid":"s","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})");
  link->feed(R"(40/roadRaceRoom,{"sid":"x"})");
  network.poll();
  std::string frame = R"(42/roadRaceRoom,["sendPlayerTransform",{"socketId":"AbCdEfGhIjKlMnOpQrSt","speed":"21.5",)"
                      R"("distance":"3.25","currentPoint":"17","playerPath":"2","avator":"http://127.0.0.1/a/)";
  frame += std::string(200 - frame.size() - 7, 'a') + R"(.png"}])";
  double speed = 0;
  client.on("sendPlayerTransform", [&](const nlohmann::json& data) {
    speed += data["speed"].get_ref<const std::string&>().size();
  });
  constexpr int kBatch = 64;  // events per network phase, as a busy frame would see
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) link->feed(frame);
    network.poll();
  }
  benchmark::DoNotOptimize(speed);
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["seconds_per_event"] = benchmark::Counter(static_cast<double>(state.iterations() * kBatch),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["frame_bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_DispatchOne200ByteEvent);

// --- Memory of one connection with 200 riders in the room -----------------------------------------------

/// A free ride driver that keeps only the known ids, so the figure is the connection's own.
class IdOnlyFreeRide : public FreeRideRoomDriver {
 public:
  void gameModelStart() override {}
  std::vector<std::string>& PlayerSocketId() override { return ids; }
  void InstantiationRealPlayer(const nlohmann::json&) override {}
  void changeNetPlayerPosition(const nlohmann::json&) override {}
  void changePlayerPanelInfo(const nlohmann::json&) override {}
  void destroyRealPlayer(const std::string&) override {}
  void destroyPlayer(const std::string&) override {}
  std::vector<std::string> ids;
};

std::size_t heapInUse() { return mallinfo2().uordblks; }

// The crowd of other riders as a child process, which leaves by itself `seconds` after it has joined.
class Crowd {
 public:
  Crowd(int riders, double seconds) {
    const std::string command = "node " + std::string(RIDESCENE_SOURCE_ROOT) + "/bench/room-riders-node.js " +
                                "http://127.0.0.1:" + std::to_string(server().port()) + "/roadRaceRoom " +
                                std::to_string(riders) + " " + std::to_string(seconds);
    pipe_ = popen(command.c_str(), "r");
    char line[64] = {};
    joined_ = pipe_ != nullptr && std::fgets(line, sizeof line, pipe_) != nullptr &&
              std::string(line).rfind("riders", 0) == 0;
  }
  ~Crowd() {
    if (pipe_ != nullptr) pclose(pipe_);
  }
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;
  bool joined() const { return joined_; }

 private:
  FILE* pipe_ = nullptr;
  bool joined_ = false;
};

// The module on its loading screen is the baseline; then the room connection of a "bikeRoom" visit with 199 other
// riders, whose lists arrive every second and are applied one rider per 0.2 s, frames paced to the wall clock
// long enough for the rider lists to reach their steady state (each list of 200 takes 40 s to apply). With the
// third argument the whole "bikeRoom" scene takes the room: its driver, computer riders, HUD, and a rider with a
// rank entry for each of the 199; without the connection (the control) the same scene rides alone.
void BM_MemoryOfOneConnectionWith200Riders(benchmark::State& state) {
  if (!serverUp(state, 0)) return;
  const double runSeconds = static_cast<double>(state.range(0));
  const bool connect = state.range(1) != 0;  // 0: the same run without the connection, as a control
  const bool scene = state.range(2) != 0;
  for (auto _ : state) {
    ModuleSettings settings;
    settings.dataDir = "/tmp/ridescene-bench-room";
    settings.roomBaseUrl = server().wsUrl();
    Module module(settings);
    module.runUntil(1.0);
    Crowd crowd(199, runSeconds + 1);
    if (!crowd.joined()) return state.SkipWithError("the crowd did not join");
    malloc_trim(0);
    const std::size_t idle = heapInUse();

    IdOnlyFreeRide driver;
    ConfigP::loadSceneName = "bikeRoom";
    RaceConfig::roomName = "bikeRoom1";
    RaceSocketCtrl& ctrl = RaceSocketCtrl::instance();
    if (scene) {
      if (!connect) RaceSocketCtrl::roomServerBaseUrl = "ws://127.0.0.1:1";
      rs::SceneManager::loadScene("bikeRoom");
    } else {
      RaceSocketCtrl::setFreeRideDriver([&driver] { return &driver; });
      if (connect) ctrl.ConnectSocket();
    }
    std::size_t peak = 0;
    std::size_t waitingPeak = 0;
    const auto start = Clock::now();
    long frames = 0;
    while (seconds(start) < runSeconds) {
      module.frame();
      ++frames;
      if (!scene && frames % 60 == 0 && ctrl.socketIO.connected()) ctrl.send(RoomPayloads::sendPlayerTransform(3, "20", "1.5"));
      peak = std::max(peak, heapInUse());
      waitingPeak = std::max(waitingPeak, ctrl.waitingRiderEntries());
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667 * frames));
    }
    const std::size_t end = heapInUse();
    state.counters["riders_known"] = static_cast<double>(
        scene ? (FreeMotionInit::Instance ? FreeMotionInit::Instance->PlayerSocketId().size() : 0) : driver.ids.size());
    state.counters["waiting_entries_peak"] = static_cast<double>(waitingPeak);
    state.counters["MiB_beyond_idle_peak"] = static_cast<double>(peak - idle) / (1 << 20);
    state.counters["MiB_beyond_idle_end"] = static_cast<double>(end - idle) / (1 << 20);
    ctrl.socketIO.close();
    RaceSocketCtrl::setFreeRideDriver(nullptr);
  }
}
BENCHMARK(BM_MemoryOfOneConnectionWith200Riders)
    ->Args({45, 1, 0})
    ->Args({45, 0, 0})
    ->Args({45, 1, 1})
    ->Args({45, 0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
