#include "platform/core/Routine.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace rs {

RoutineAwaiter waitSeconds(double seconds) {
  RoutineWait wait;
  wait.kind = RoutineWait::Kind::Seconds;
  wait.untilTime = Engine::get().time() + seconds;
  return {std::move(wait)};
}

RoutineAwaiter nextFrame() { return waitFrames(1); }

RoutineAwaiter waitFrames(long frames) {
  RoutineWait wait;
  wait.kind = RoutineWait::Kind::Frames;
  wait.untilFrame = Engine::get().frameCount() + std::max(1L, frames);
  return {std::move(wait)};
}

RoutineAwaiter waitUntil(std::function<bool()> condition) {
  RoutineWait wait;
  wait.kind = RoutineWait::Kind::Condition;
  wait.condition = std::move(condition);
  return {std::move(wait)};
}

}  // namespace rs
