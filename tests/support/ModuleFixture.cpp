/*
 * Drives one Module at a time for a test and records what it sends out: host messages stamped with
 * the module's clock, scene names and log lines. start makes the data folder on first use and
 * connects the listeners, so it must come before the methods that step or call the module. A
 * restart does not clear the recordings, which therefore span the modules of one test.
 */
#include "support/ModuleFixture.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace {

std::filesystem::path freshFolder() {
  static std::atomic<int> counter{0};
  auto path = std::filesystem::temp_directory_path() /
              ("ridescene-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace

void ModuleFixture::start(ModuleSettings settings) {
  if (dataDir.empty()) dataDir = freshFolder();
  // A setting of "." is replaced by the test's own folder; another path is used as given.
  if (settings.dataDir == ".") settings.dataDir = dataDir.string();
  module = std::make_unique<Module>(settings);
  module->setHostListener([this](const std::string& text) { messages.push_back({module->time(), text}); });
  module->setSceneListener([this](const std::string& scene) { scenes.push_back(scene); });
  rs::Log::addReceiver([this](const std::string& line, const std::string&, rs::LogKind kind) {
    logLines.emplace_back(line, kind);
  });
}

void ModuleFixture::stop() {
  // The module goes first, so that it is no longer there to use the folder when that is removed. A
  // failed test leaves its folder on disk.
  module.reset();
  if (!::testing::Test::HasFailure() && !dataDir.empty()) std::filesystem::remove_all(dataDir);
}

void ModuleFixture::restart(ModuleSettings settings) {
  // Without this reset, the assignment in start would build the new module while the old one still
  // existed on the same data folder.
  module.reset();
  start(std::move(settings));
}

void ModuleFixture::call(const std::string& object, const std::string& operation, const std::string& argument) {
  module->call(object, operation, argument);
}

void ModuleFixture::runUntil(double seconds) { module->runUntil(seconds); }
void ModuleFixture::runFor(double seconds) { module->runUntil(module->time() + seconds); }
// The condition is checked after a frame and before the time limit, so at least one frame runs
// even with `seconds` at 0.
bool ModuleFixture::pump(const std::function<bool()>& done, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    module->frame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

double ModuleFixture::now() const { return module->time(); }

std::vector<double> ModuleFixture::timesOf(const std::string& text) const {
  std::vector<double> times;
  for (const auto& m : messages)
    if (m.text == text) times.push_back(m.time);
  return times;
}

bool ModuleFixture::logged(const std::string& part) const {
  for (const auto& [line, kind] : logLines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

std::string ModuleFixture::activeScene() const { return rs::Engine::get().activeScene().name(); }
