/*
 * Ties a routine to a throwaway object: DestroyWhenComplete starts it there together with a second
 * routine, destroyAfter, which destroys the object when the engine no longer reports the first as
 * running.
 */
#include "bridge/RoutineRunner.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

const std::vector<rs::Operation<RoutineRunner>>& RoutineRunner::operations() {
  static const std::vector<rs::Operation<RoutineRunner>> table;
  return table;
}

rs::RoutineId RoutineRunner::DestroyWhenComplete(rs::Routine routine, bool persistent) {
  rs::SceneObject& holder = rs::SceneObject::create("RoutineRunner");
  if (persistent) holder.markPersistent();
  auto& runner = holder.addComponent<RoutineRunner>();
  const rs::RoutineId id = runner.startRoutine(std::move(routine));
  // Started second because it needs the first routine's handle to wait on.
  runner.startRoutine(runner.destroyAfter(id));
  return id;
}

rs::Routine RoutineRunner::destroyAfter(rs::RoutineId id) {
  co_await rs::waitUntil([id] { return !rs::Engine::get().isRoutineRunning(id); });
  // Assets nothing uses any more go with the object: the engine keeps none of its own.
  object().destroy();
}
