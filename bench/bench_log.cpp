// Cost of the log capture: writing a frame's flood of log lines to the log file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bridge/Logout.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {

// 200,000 warnings logged in one frame, then the frame that writes them out.
void BM_FrameWritingAFloodOfWarnings(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "ridescene-bench-log-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  rs::Application::setPersistentDataPath(dir.string());
  const int lines = static_cast<int>(state.range(0));
  {
    rs::Engine engine;
    Logout::reset();
    Logout::create();
    engine.frame();
    for (auto _ : state) {
      state.PauseTiming();
      for (int i = 0; i < lines; ++i) rs::Log::warning("上传运动数据失败: HTTP status 500, request " + std::to_string(i));
      state.ResumeTiming();
      engine.frame();
    }
    state.counters["lines"] = lines;
  }
  rs::Log::reset();
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}
BENCHMARK(BM_FrameWritingAFloodOfWarnings)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
