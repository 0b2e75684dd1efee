// Runs a module's frames while the network work a fuzz target started is under way, within a wall-clock limit.
#pragma once

#include <functional>

#include "module/Module.h"

namespace fuzz {

/// Runs `frames` frames at once, then frames with short pauses (so that the loopback server and libcurl move)
/// until `done` holds or `wallSeconds` have passed; true when it held.
bool pumpUntil(Module& module, int frames, const std::function<bool()>& done, double wallSeconds = 5.0);

}  // namespace fuzz
