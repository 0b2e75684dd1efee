/*
 * Forwards each query to the engine, which holds the clock; time() and realtimeSinceStartup()
 * return the same engine value.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace rs {

double Time::time() { return Engine::get().time(); }
double Time::deltaTime() { return Engine::get().deltaTime(); }
double Time::fixedDeltaTime() { return Engine::get().fixedDeltaTime(); }
long Time::frameCount() { return Engine::get().frameCount(); }
double Time::realtimeSinceStartup() { return Engine::get().time(); }

}  // namespace rs
