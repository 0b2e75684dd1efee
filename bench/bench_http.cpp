// Frame cost of the network phase: 100 avatar downloads in flight against the reference service on loopback.
// Every NetworkService::poll() is timed with its callbacks (which decode the picture, as the avatar loaders do);
// the frames between polls sleep as a 60 fps frame would. Goal: no poll above 0.5 ms.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/media/Texture.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkService.h"

namespace {

using Clock = std::chrono::steady_clock;

// The reference service as a child process, killed with this object.
class Peer {
 public:
  Peer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string script = std::string(RIDESCENE_SOURCE_ROOT) + "/peer/sport-service.js";
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      execlp("node", "node", script.c_str(), "--port", "0", "--records", "/dev/null", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    fd_ = fds[0];
    pollfd pfd{fd_, POLLIN, 0};
    char line[64] = {};
    if (pid_ > 0 && ::poll(&pfd, 1, 10000) > 0 && read(fd_, line, sizeof line - 1) > 0) {
      std::sscanf(line, "listening %d", &port_);
    }
  }
  ~Peer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  int port_ = 0;
};

Peer& peer() {
  static Peer instance;
  return instance;
}

constexpr int kInFlight = 100;
constexpr auto kFrameGap = std::chrono::microseconds(16667);

void BM_Poll100PictureDownloads(benchmark::State& state) {
  if (peer().port() <= 0) {
    state.SkipWithError("the reference service did not start (is node installed?)");
    return;
  }
  const bool decode = state.range(0) != 0;
  rs::HttpClientLimits limits;
  if (state.range(1) > 0) limits.maxActive = static_cast<std::size_t>(state.range(1));
  if (state.range(2) > 0) limits.maxStartsPerPoll = static_cast<std::size_t>(state.range(2));
  const std::string base = "http://127.0.0.1:" + std::to_string(peer().port()) + "/avatars/";
  const char* names[] = {"rider-red.png", "rider-blue.jpg", "rider-green.png", "rider-gold.jpg"};
  std::vector<double> pollSeconds;
  long failures = 0;

  for (auto _ : state) {
    // A fresh service each batch, so every batch opens its own connections as one new client used to.
    rs::NetworkService network;
    rs::HttpClient client(network, limits);
    int done = 0;
    for (int i = 0; i < kInFlight; ++i) {
      const std::string url = base + names[i % 4] + "?imageMogr2/format/jpg/quality/40";
      client.get(url, {}, [&, decode](const rs::HttpResponse& r) {
        ++done;
        if (!r.succeeded()) ++failures;
        if (decode) benchmark::DoNotOptimize(rs::Texture::decode(r.body, nullptr));
      });
    }
    double iterationTime = 0;
    while (done < kInFlight) {
      const auto begin = Clock::now();
      network.poll();
      const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
      pollSeconds.push_back(seconds);
      iterationTime += seconds;
      std::this_thread::sleep_for(kFrameGap);
    }
    state.SetIterationTime(iterationTime);
  }
  if (pollSeconds.empty()) return;
  std::sort(pollSeconds.begin(), pollSeconds.end());
  double total = 0;
  for (double seconds : pollSeconds) total += seconds;
  const auto polls = static_cast<double>(pollSeconds.size());
  state.counters["max_poll_ms"] = pollSeconds.back() * 1e3;
  state.counters["p99_poll_ms"] = pollSeconds[static_cast<std::size_t>(0.99 * (polls - 1))] * 1e3;
  state.counters["mean_poll_ms"] = total / polls * 1e3;
  state.counters["frames_per_batch"] = polls / static_cast<double>(state.iterations());
  state.counters["failures"] = static_cast<double>(failures);
}
// Arguments: decode in the callback (0/1), maxActive and maxStartsPerPoll (0: the client's defaults).
BENCHMARK(BM_Poll100PictureDownloads)
    ->ArgNames({"decode", "active", "starts"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 1})
    ->Args({1, 2, 1})
    ->Args({1, 3, 1})
    ->Args({1, 4, 2})
    ->Args({1, 100, 100})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
