/*
 * Builds a JSON snapshot of the running module by walking the object tree of the active scene and
 * then that of the persistent one. One walk takes the primary widget of an object, a second takes
 * the objects that carry a Watched component, and each hit becomes one entry. The JSON type keeps
 * keys in insertion order, so the order of the assignments is the order of the output. Nothing is
 * cached, and the widget pointers handed out are not owned by the caller.
 */
#include "StateDump.h"

#include <cmath>
#include <functional>

#include "bridge/ConfigP.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Watched.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widget.h"

namespace {

using Json = nlohmann::ordered_json;

void walk(const rs::Scene& scene, const std::function<void(rs::SceneObject&)>& visit) {
  std::function<void(rs::SceneObject&)> go = [&](rs::SceneObject& object) {
    // A destroyed object hides its whole subtree; an inactive one is still visited, parent before
    // children.
    if (object.isDestroyed()) return;
    visit(object);
    for (const auto& child : object.children()) go(*child);
  };
  for (const auto& root : scene.roots()) go(*root);
}

void walkAll(const std::function<void(rs::SceneObject&)>& visit) {
  auto& engine = rs::Engine::get();
  walk(engine.activeScene(), visit);
  walk(engine.persistentScene(), visit);
}

/// The widget that names an object carrying several (a button over its picture).
rs::Widget* primaryWidget(const rs::SceneObject& object) {
  rs::Widget* best = nullptr;
  for (const auto& c : object.components()) {
    auto* w = dynamic_cast<rs::Widget*>(c.get());
    // The comparison is strict, so on equal priority the earlier component wins.
    if (w && (!best || w->kindPriority() > best->kindPriority())) best = w;
  }
  return best;
}

// With scale 1000, 1.23456 becomes 1235 / 1000 = 1.235.
double rounded(double value, double scale) { return std::round(value * scale) / scale; }

Json describeWidget(const rs::Widget& primary) {
  Json entry;
  entry["path"] = widgetPath(primary);
  entry["kind"] = primary.kind();
  entry["active"] = primary.object().activeInHierarchy();
  Json fields = Json::object();
  // The primary widget describes itself last, so its value stands where another widget assigned
  // the same key.
  for (const auto& c : primary.object().components())
    if (auto* w = dynamic_cast<rs::Widget*>(c.get()); w && w != &primary) w->describe(fields);
  primary.describe(fields);
  for (auto& [key, value] : fields.items()) entry[key] = value;
  return entry;
}

Json describeObject(rs::SceneObject& object, const rs::Watched& watched) {
  Json entry;
  entry["path"] = object.path();
  entry["active"] = object.activeInHierarchy();
  const glm::vec3 p = object.position();
  entry["position"] = {rounded(p.x, 1000), rounded(p.y, 1000), rounded(p.z, 1000)};
  if (auto* follower = object.getComponent<rs::PathFollower>()) entry["speed"] = rounded(follower->speed(), 1000);
  // Runs last on the whole entry, so it can replace the values set above as well as add to them.
  if (watched.describe) watched.describe(entry);
  return entry;
}

}  // namespace

std::string widgetPath(const rs::Widget& widget) { return widget.object().path(); }

std::vector<rs::Widget*> allWidgets() {
  std::vector<rs::Widget*> widgets;
  walkAll([&](rs::SceneObject& object) {
    if (auto* w = primaryWidget(object)) widgets.push_back(w);
  });
  return widgets;
}

nlohmann::ordered_json dumpState() {
  Json dump;
  dump["scene"] = rs::Engine::get().activeScene().name();
  Json state = Json::object();
  // On a name clash the later group wins: Config over RaceConfig over ConfigP.
  for (const auto& fields : {ConfigP::fields(), RaceConfig::fields(), Config::fields()})
    for (const auto& [name, value] : fields) state[name] = value;
  dump["state"] = state;
  Json widgets = Json::array();
  for (auto* w : allWidgets()) widgets.push_back(describeWidget(*w));
  dump["widgets"] = widgets;
  Json objects = Json::array();
  walkAll([&](rs::SceneObject& object) {
    if (auto* watched = object.getComponent<rs::Watched>()) objects.push_back(describeObject(object, *watched));
  });
  dump["objects"] = objects;
  return dump;
}
