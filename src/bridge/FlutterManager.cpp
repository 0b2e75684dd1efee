/*
 * Creates one persistent holder object on demand and, when its component awakes, fills it with the
 * content of a resource.
 */
#include "bridge/FlutterManager.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

const std::vector<rs::Operation<FlutterManager>>& FlutterManager::operations() {
  static const std::vector<rs::Operation<FlutterManager>> table;
  return table;
}

FlutterManager& FlutterManager::instance() {
  if (Instance) return *Instance;
  // awake() finds its parent by this same name, so the two texts must change together.
  rs::SceneObject& holder = rs::SceneObject::create("FlutterManager");
  holder.markPersistent();
  Instance.publish(&holder.addComponent<FlutterManager>());
  return *Instance;
}

void FlutterManager::awake() {
  const rs::Template* resource = rs::Resources::load("Prefabs/FlutterManager");
  rs::SceneObject* parent = rs::SceneObject::find("FlutterManager");
  // Without the resource or the parent the holder stays without content; instance() still returns
  // it.
  if (!resource || !parent) {
    rs::Log::info("parent");
    return;
  }
  resource->instantiate(parent);
}
