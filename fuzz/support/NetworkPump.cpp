/*
 * Steps a module on the calling thread and polls the caller's condition between steps.
 */
#include "support/NetworkPump.h"

#include <chrono>
#include <thread>

namespace fuzz {

bool pumpUntil(Module& module, int frames, const std::function<bool()>& done, double wallSeconds) {
  for (int i = 0; i < frames; ++i) module.frame();
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    // Checked after the condition, so work that has finished counts even past the limit.
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    module.frame();
  }
  return true;
}

}  // namespace fuzz
