// Templates and named resources: builders of object trees, instantiated as copies named "<name>(Clone)".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace rs {

class SceneObject;

class Template {
 public:
  using Builder = std::function<void(SceneObject& root)>;
  Template() = default;
  Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

  const std::string& name() const { return name_; }
  bool valid() const { return static_cast<bool>(build_); }
  /// Makes a copy under `parent` (null: scene root) named after the template's last path part + "(Clone)".
  SceneObject& instantiate(SceneObject* parent = nullptr) const;
  SceneObject& instantiate(SceneObject* parent, const glm::vec3& worldPosition) const;

 private:
  std::string name_;
  Builder build_;
};

/// Named resources ("Prefabs/MusicPlayer"), registered once per module.
class Resources {
 public:
  static void add(const std::string& name, Template::Builder build);
  /// The resource, or null when none has that name.
  static const Template* load(const std::string& name);
  static void clear();
};

}  // namespace rs
