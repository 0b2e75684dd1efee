// The room client side by side with the official Node socket.io client, on the same reference room server in one
// run: events per second received and sent on one connection, and the acknowledged round trip (p50, p99). Then
// the main thread's cost of handing one 200-byte event to its handler, and the memory one connection holds with
// 200 riders in its room. Goals: ours at least matches Node on every figure; dispatch at most 5 µs; under 4 MiB.
//
// Our client runs as the module runs it, on the network service polled by the main thread; here the main thread
// does nothing but poll (yielding the processor between polls, so that a busy machine still runs the server), so
// round trips are not held up by frames. Node runs its own event loop. BM_ReceiveOursFramePaced polls once per
// millisecond instead and reports the main thread's processor time per event received, socket reads included.
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "Module.h"
#include "bridge/ConfigP.h"
#include "platform/Engine.h"
#include "platform/NetworkService.h"
#include "platform/RoomClient.h"
#include "rooms/RaceSocketCtrl.h"
#include "support/PeerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEvents = 20000;
constexpr int kRoundTrips = 2000;

rs::test::PeerProcess& server() {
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
struct Connection {
  rs::NetworkService network;
  rs::RoomClient client{network};

  bool open(const std::string& nsp = "/bench") {
    client.setUrl(server().wsUrl(nsp));
    client.connect();
    return pollUntil([&] { return client.connected() || client.state() == rs::RoomState::Ended; }, 10) &&
           client.connected();
  }
  template <class Done>
  bool pollUntil(Done done, double limitSeconds = 60) {
    const auto start = Clock::now();
    while (!done()) {
      if (seconds(start) > limitSeconds) return false;
      network.poll();
      std::this_thread::yield();
    }
    return true;
  }
  template <class Done>
  bool pollEveryMillisecondUntil(Done done, double limitSeconds = 60) {
    const auto start = Clock::now();
    while (!done()) {
      if (seconds(start) > limitSeconds) return false;
      network.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
nlohmann::json runNode(const std::string& mode, int count) {
  const std::string command = "node " + std::string(RIDESCENE_SOURCE_ROOT) + "/bench/room-client-node.js " +
                              "http://127.0.0.1:" + std::to_string(server().port()) + "/bench " + mode + " " +
                              std::to_string(count);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("could not start node");
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  if (pclose(pipe) != 0) throw std::runtime_error("the Node client failed: " + out);
  return nlohmann::json::parse(out);
}

bool serverUp(benchmark::State& state) {
  if (server().running()) return true;
  state.SkipWithError(("the room server did not start: " + server().startError()).c_str());
  return false;
}

void percentiles(benchmark::State& state, std::vector<double> rttMicros) {
  std::sort(rttMicros.begin(), rttMicros.end());
  const auto at = [&](double q) { return rttMicros[static_cast<std::size_t>(q * (rttMicros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
}

// --- Events received on one connection ------------------------------------------------------------------

void BM_ReceiveOurs(benchmark::State& state) {
  if (!serverUp(state)) return;
  Connection c;
  if (!c.open()) return state.SkipWithError("could not connect");
  int received = 0;
  bool doneSeen = false;
  c.client.on("blastEvent", [&](const nlohmann::json&) { ++received; });
  c.client.on("blastDone", [&](const nlohmann::json&) { doneSeen = true; });
  const bool paced = state.range(0) != 0;
  double total = 0;
  double cpu = 0;
  for (auto _ : state) {
    received = 0;
    doneSeen = false;
    const auto start = Clock::now();
    const double cpuStart = threadCpuSeconds();
    c.client.emit("blast", {{"count", kEvents}, {"size", 200}});
    const bool finished = paced ? c.pollEveryMillisecondUntil([&] { return doneSeen; })
                                : c.pollUntil([&] { return doneSeen; });
    if (!finished) return state.SkipWithError("the server stopped sending");
    const double elapsed = seconds(start);
    cpu += threadCpuSeconds() - cpuStart;
    state.SetIterationTime(elapsed);
    total += elapsed;
    if (received != kEvents) return state.SkipWithError("events went missing");
  }
  state.counters["events_per_s"] = kEvents * static_cast<double>(state.iterations()) / total;
  if (paced) state.counters["main_thread_us_per_event"] = cpu * 1e6 / (kEvents * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ReceiveOurs)->Name("BM_ReceiveOurs")->Arg(0)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveOurs)->Name("BM_ReceiveOursFramePaced")->Arg(1)->UseManualTime()->Iterations(5)->Unit(
    benchmark::kMillisecond);

void BM_ReceiveNode(benchmark::State& state) {
  if (!serverUp(state)) return;
  double total = 0;
  for (auto _ : state) {
    const nlohmann::json result = runNode("receive", kEvents);
    state.SetIterationTime(result["seconds"].get<double>());
    total += result["seconds"].get<double>();
  }
  state.counters["events_per_s"] = kEvents * static_cast<double>(state.iterations()) / total;
}
BENCHMARK(BM_ReceiveNode)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// --- Events sent on one connection ----------------------------------------------------------------------

void BM_SendOurs(benchmark::State& state) {
  if (!serverUp(state)) return;
  Connection c;
  if (!c.open()) return state.SkipWithError("could not connect");
  const nlohmann::ordered_json payload = sinkPayload();
  double total = 0;
  for (auto _ : state) {
    int counted = -1;
    const auto start = Clock::now();
    for (int i = 0; i < kEvents; ++i) c.client.emit("sink", payload);
    c.client.emit("sinkCount", nlohmann::ordered_json::object(),
                  [&](const nlohmann::json& args) { counted = std::stoi(args.at(0).at("count").get<std::string>()); });
    if (!c.pollUntil([&] { return counted >= 0; })) return state.SkipWithError("no count came back");
    const double elapsed = seconds(start);
    state.SetIterationTime(elapsed);
    total += elapsed;
    if (counted != kEvents) return state.SkipWithError("events went missing");
  }
  state.counters["events_per_s"] = kEvents * static_cast<double>(state.iterations()) / total;
}
BENCHMARK(BM_SendOurs)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SendNode(benchmark::State& state) {
  if (!serverUp(state)) return;
  double total = 0;
  for (auto _ : state) {
    const nlohmann::json result = runNode("send", kEvents);
    if (result["received"].get<int>() != kEvents) return state.SkipWithError("events went missing");
    state.SetIterationTime(result["seconds"].get<double>());
    total += result["seconds"].get<double>();
  }
  state.counters["events_per_s"] = kEvents * static_cast<double>(state.iterations()) / total;
}
BENCHMARK(BM_SendNode)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// --- Acknowledged round trips ---------------------------------------------------------------------------

void BM_AckRoundTripOurs(benchmark::State& state) {
  if (!serverUp(state)) return;
  Connection c;
  if (!c.open()) return state.SkipWithError("could not connect");
  nlohmann::ordered_json payload;
  payload["socketId"] = "bench";
  payload["speed"] = "21.5";
  std::vector<double> rtt;
  for (auto _ : state) {
    double spent = 0;
    for (int i = 0; i < kRoundTrips; ++i) {
      bool back = false;
      const auto start = Clock::now();
      c.client.emit("echo", payload, [&](const nlohmann::json&) { back = true; });
      if (!c.pollUntil([&] { return back; }, 5)) return state.SkipWithError("no acknowledgement");
      const double elapsed = seconds(start);
      rtt.push_back(elapsed * 1e6);
      spent += elapsed;
    }
    state.SetIterationTime(spent);
  }
  percentiles(state, std::move(rtt));
}
BENCHMARK(BM_AckRoundTripOurs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_AckRoundTripNode(benchmark::State& state) {
  if (!serverUp(state)) return;
  std::vector<double> rtt;
  for (auto _ : state) {
    const nlohmann::json result = runNode("ack", kRoundTrips);
    for (const auto& v : result["rtt_us"]) rtt.push_back(v.get<double>());
    state.SetIterationTime(result["seconds"].get<double>());
  }
  percentiles(state, std::move(rtt));
}
BENCHMARK(BM_AckRoundTripNode)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
// and the dispatch by name. The socket read comes on top (main_thread_us_per_event of BM_ReceiveOurs has both).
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
// long enough for the rider lists to reach their steady state (each list of 200 takes 40 s to apply).
void BM_MemoryOfOneConnectionWith200Riders(benchmark::State& state) {
  if (!serverUp(state)) return;
  const double runSeconds = static_cast<double>(state.range(0));
  const bool connect = state.range(1) != 0;  // 0: the same run without the connection, as a control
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
    RaceSocketCtrl::setFreeRideDriver([&driver] { return &driver; });
    ConfigP::loadSceneName = "bikeRoom";
    RaceConfig::roomName = "bikeRoom1";
    RaceSocketCtrl& ctrl = RaceSocketCtrl::instance();
    if (connect) ctrl.ConnectSocket();
    std::size_t peak = 0;
    std::size_t waitingPeak = 0;
    const auto start = Clock::now();
    long frames = 0;
    while (seconds(start) < runSeconds) {
      module.frame();
      ++frames;
      if (frames % 60 == 0 && ctrl.socketIO.connected()) ctrl.send(RoomPayloads::sendPlayerTransform(3, "20", "1.5"));
      peak = std::max(peak, heapInUse());
      waitingPeak = std::max(waitingPeak, ctrl.waitingRiderEntries());
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667 * frames));
    }
    const std::size_t end = heapInUse();
    state.counters["riders_known"] = static_cast<double>(driver.ids.size());
    state.counters["waiting_entries_peak"] = static_cast<double>(waitingPeak);
    state.counters["MiB_beyond_idle_peak"] = static_cast<double>(peak - idle) / (1 << 20);
    state.counters["MiB_beyond_idle_end"] = static_cast<double>(end - idle) / (1 << 20);
    ctrl.socketIO.close();
    RaceSocketCtrl::setFreeRideDriver(nullptr);
  }
}
BENCHMARK(BM_MemoryOfOneConnectionWith200Riders)->Args({45, 1})->Args({45, 0})->Iterations(1)->Unit(
    benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
