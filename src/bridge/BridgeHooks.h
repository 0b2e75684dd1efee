// Callbacks that the kits above the bridge register, so the bridge reaches them without naming them.
#pragma once

#include <functional>

class BridgeHooks {
 public:
  using Hook = std::function<void()>;

  /// Runs when the loading screen's object is created, before it touches the host-bridge holder (the music and
  /// resistance overlay comes up here on the first visit).
  static void onLoadingScreen(Hook hook);
  /// Runs when the user goes back to the host app, before the loading scene is requested (the overlay hides its
  /// resistance panels here).
  static void onBackToApp(Hook hook);

  static void runLoadingScreen();
  static void runBackToApp();
  /// Forgets every hook (a new module).
  static void clear();
};
