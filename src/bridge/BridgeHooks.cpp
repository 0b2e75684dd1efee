/*
 * Keeps two lists of callbacks in one function-local static and, when an event is raised, runs its
 * list in the order of registration.
 */
#include "bridge/BridgeHooks.h"

#include <vector>

namespace {

struct Hooks {
  std::vector<BridgeHooks::Hook> loadingScreen;
  std::vector<BridgeHooks::Hook> backToApp;
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

void runAll(const std::vector<BridgeHooks::Hook>& list) {
  // Calling an empty std::function throws, so empty hooks are passed over. A hook must not add to
  // or clear the list being run, because that invalidates the loop's iterators.
  for (const auto& hook : list)
    if (hook) hook();
}

}  // namespace

void BridgeHooks::onLoadingScreen(Hook hook) { hooks().loadingScreen.push_back(std::move(hook)); }
void BridgeHooks::onBackToApp(Hook hook) { hooks().backToApp.push_back(std::move(hook)); }
void BridgeHooks::runLoadingScreen() { runAll(hooks().loadingScreen); }
void BridgeHooks::runBackToApp() { runAll(hooks().backToApp); }
void BridgeHooks::clear() { hooks() = {}; }
