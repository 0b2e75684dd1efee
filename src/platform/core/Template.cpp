/*
 * Stores builders by name in one map and turns them into object trees: instantiate() creates the
 * root first, then hands it to the builder to fill.
 */
#include "platform/core/Template.h"

#include <map>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace rs {
namespace {

std::map<std::string, Template>& registry() {
  static std::map<std::string, Template> r;
  return r;
}

// "Prefabs/MusicPlayer" gives "MusicPlayer(Clone)"; a name without a slash is kept whole.
std::string cloneName(const std::string& name) {
  const auto slash = name.rfind('/');
  return (slash == std::string::npos ? name : name.substr(slash + 1)) + "(Clone)";
}

}  // namespace

SceneObject& Template::instantiate(SceneObject* parent) const {
  SceneObject& root = SceneObject::create(cloneName(name_), parent);
  if (build_) Engine::guarded("Template", name_, [&] { build_(root); });
  return root;
}

SceneObject& Template::instantiate(SceneObject* parent, const glm::vec3& worldPosition) const {
  SceneObject& root = instantiate(parent);
  root.setPosition(worldPosition);
  return root;
}

void Resources::add(const std::string& name, Template::Builder build) {
  // Registering a name again assigns into the existing map entry, so a pointer from load() stays
  // valid until clear() and sees the new builder.
  registry().insert_or_assign(name, Template(name, std::move(build)));
}

const Template* Resources::load(const std::string& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : &it->second;
}

void Resources::clear() { registry().clear(); }

}  // namespace rs
