// Visits the objects the viewer may draw: active, not being destroyed, in scene-tree order, the active scene's
// before the persistent ones'.
#pragma once

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace rs::render {

/// Calls `visit` for every active object below (and including) `object`; `visit` returns false to skip the
/// object's children.
inline void walkActive(const SceneObject& object, const std::function<bool(const SceneObject&)>& visit) {
  if (object.isDestroyed() || !object.activeSelf()) return;
  if (!visit(object)) return;
  for (const auto& child : object.children()) walkActive(*child, visit);
}

/// Calls `visit` for every root object of the live engine's active scene, then of its persistent objects, active
/// or not.
template <class Visit>
void forEachRoot(Visit&& visit) {
  if (!Engine::exists()) return;
  Engine& engine = Engine::get();
  for (const Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    for (const auto& root : scene->roots()) visit(static_cast<const SceneObject&>(*root));
}

/// Calls `visit` for every active object of the live engine's active scene, then of its persistent objects.
inline void walkScenes(const std::function<bool(const SceneObject&)>& visit) {
  forEachRoot([&](const SceneObject& root) { walkActive(root, visit); });
}

}  // namespace rs::render
