#include "platform/core/Scene.h"

#include "platform/core/SceneObject.h"

namespace rs {
namespace {

SceneObject* findIn(const SceneObject& object, const std::string& name, bool includeInactive) {
  if (object.isDestroyed() || (!includeInactive && !object.activeSelf())) return nullptr;
  if (object.name() == name) return const_cast<SceneObject*>(&object);
  for (const auto& child : object.children())
    if (auto* found = findIn(*child, name, includeInactive)) return found;
  return nullptr;
}

}  // namespace

SceneObject* Scene::find(const std::string& name, bool includeInactive) const {
  for (const auto& root : roots_)
    if (auto* found = findIn(*root, name, includeInactive)) return found;
  return nullptr;
}

}  // namespace rs
