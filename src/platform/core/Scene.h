// A loaded scene: its name and its root objects. Persistent objects live in a scene of their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rs {

class SceneObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }
  /// First object of that name in this scene, searching depth first; active ones only unless asked.
  SceneObject* find(const std::string& name, bool includeInactive = false) const;

 private:
  friend class SceneObject;
  friend class Engine;
  std::string name_;
  std::vector<std::shared_ptr<SceneObject>> roots_;
};

}  // namespace rs
