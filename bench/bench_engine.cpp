// Cost of the engine core: one frame with many idle components, and many pending timed calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace {

/// A component whose update does nothing: what is left is the engine's own cost.
class Idle : public rs::Component {
 public:
  void update() override {}
};

class Counter : public rs::Behaviour<Counter> {
 public:
  static constexpr std::string_view kTypeName = "Counter";
  static const std::vector<rs::Operation<Counter>>& operations() {
    static const std::vector<rs::Operation<Counter>> table = {
        {"tick", [](Counter& c, const std::string&) { ++c.calls; }},
    };
    return table;
  }
  long calls = 0;
};

// A frame with 1,000 active components, each on its own object, none doing any work.
void BM_FrameWithIdleComponents(benchmark::State& state) {
  rs::Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) rs::SceneObject::create("Idle " + std::to_string(i)).addComponent<Idle>();
  engine.frame();  // starts them
  for (auto _ : state) engine.frame();
  state.counters["components"] = count;
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// A component with empty fixed, frame and late callbacks: the engine visits it in every phase.
class IdleEverywhere : public rs::Component {
 public:
  void fixedUpdate() override {}
  void update() override {}
  void lateUpdate() override {}
};

// For comparison: the same 1,000 components when each overrides all three frame callbacks.
void BM_FrameWithComponentsInEveryPhase(benchmark::State& state) {
  rs::Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) rs::SceneObject::create("Busy " + std::to_string(i)).addComponent<IdleEverywhere>();
  engine.frame();
  for (auto _ : state) engine.frame();
  state.counters["components"] = count;
}
BENCHMARK(BM_FrameWithComponentsInEveryPhase)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Schedules N timed calls with delays spread over one second in shuffled order, then runs frames until every
// one has fired. Reported per call; the fitted complexity is for the whole batch.
void BM_ScheduleAndFireTimedCalls(benchmark::State& state) {
  rs::Engine engine;
  auto& counter = rs::SceneObject::create("Timers").addComponent<Counter>();
  engine.frame();
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> delays(n);
  for (std::size_t i = 0; i < n; ++i) delays[i] = static_cast<double>(i) / static_cast<double>(n);
  std::shuffle(delays.begin(), delays.end(), std::mt19937(7));
  for (auto _ : state) {
    const long before = counter.calls;
    for (double d : delays) counter.invoke("tick", d);
    while (counter.calls - before < static_cast<long>(n)) engine.frame();
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScheduleAndFireTimedCalls)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// The same calls spread over 100 components, as many scene components each keep a few.
void BM_ScheduleAndFireTimedCallsOnManyComponents(benchmark::State& state) {
  rs::Engine engine;
  std::vector<Counter*> counters;
  for (int i = 0; i < 100; ++i)
    counters.push_back(&rs::SceneObject::create("Timers " + std::to_string(i)).addComponent<Counter>());
  engine.frame();
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> delays(n);
  for (std::size_t i = 0; i < n; ++i) delays[i] = static_cast<double>(i) / static_cast<double>(n);
  std::shuffle(delays.begin(), delays.end(), std::mt19937(7));
  auto total = [&] {
    long sum = 0;
    for (auto* c : counters) sum += c->calls;
    return sum;
  };
  for (auto _ : state) {
    const long before = total();
    for (std::size_t i = 0; i < n; ++i) counters[i % counters.size()]->invoke("tick", delays[i]);
    while (total() - before < static_cast<long>(n)) engine.frame();
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScheduleAndFireTimedCallsOnManyComponents)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
