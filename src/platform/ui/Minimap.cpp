#include "platform/ui/Minimap.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

namespace rs {
namespace {

// The latest map; a reference that lapses with its object, so it never outlives an engine.
ComponentRef<Minimap> g_main;

}  // namespace

Minimap* Minimap::main() { return g_main.get(); }

void Minimap::awake() { g_main = ComponentRef<Minimap>(this); }

SceneObject* Minimap::show(SceneObject& object, int iconType) {
  if (iconType != 1 && iconType != 2) {
    Log::warning("Minimap: icon type " + std::to_string(iconType) + " for " + object.name() + " shown as 2");
    iconType = 2;
  }
  SceneObject* existing = iconOf(object);
  SceneObject* container = icons.get();
  if (!existing && !container) {
    Log::error("Minimap: no icon container to show " + object.name());
    return nullptr;
  }
  SceneObject* iconObject = existing ? existing : &SceneObject::create(object.name() + " Icon", container);
  auto* image = iconObject->getComponent<Image>();
  if (!image) {
    image = &iconObject->addComponent<Image>();
    image->rect.pivot = {0.5f, 0.5f};
    image->rect.sizeDelta = iconSize;
  }
  image->sprite = "icon" + std::to_string(iconType);
  auto* icon = iconObject->getComponent<MinimapIcon>();
  if (!icon) {
    icon = &iconObject->addComponent<MinimapIcon>();
    icon->target_ = ObjectRef(object);
    shown_.emplace_back(icon);
  }
  icon->iconType_ = iconType;
  icon->image_ = image;
  place(*icon, object);
  return iconObject;
}

void Minimap::hide(SceneObject& object) {
  SceneObject* iconObject = iconOf(object);
  if (!iconObject) return;
  iconObject->setActive(false);
  iconObject->destroy();
  std::erase_if(shown_, [iconObject](const ComponentRef<MinimapIcon>& ref) {
    return !ref || &ref->object() == iconObject;
  });
}

SceneObject* Minimap::iconOf(const SceneObject& object) const {
  for (const auto& ref : shown_) {
    MinimapIcon* icon = ref.get();
    if (icon && icon->target() == &object) return &icon->object();
  }
  return nullptr;
}

glm::vec2 Minimap::mapPoint(const glm::vec3& world) const {
  const glm::vec2 span = worldMax - worldMin;
  glm::vec2 point(0.5f);
  // A map of no width (or height) puts everything on its middle line rather than dividing by zero.
  if (span.x != 0.0f) point.x = (world.x - worldMin.x) / span.x;
  if (span.y != 0.0f) point.y = (world.z - worldMin.y) / span.y;
  return glm::clamp(point, glm::vec2(0.0f), glm::vec2(1.0f));
}

void Minimap::place(MinimapIcon& icon, const SceneObject& target) {
  Image* image = icon.image_.get();
  if (!image) return;
  // Anchoring at the map point makes the icon's place a fraction of the container, whatever its size.
  const glm::vec2 point = mapPoint(target.position());
  image->rect.anchorMin = point;
  image->rect.anchorMax = point;
  image->rect.anchoredPosition = {0.0f, 0.0f};
}

void Minimap::lateUpdate() {
  // In place: the icons kept stay in the order shown.
  std::erase_if(shown_, [this](const ComponentRef<MinimapIcon>& ref) {
    MinimapIcon* icon = ref.get();
    if (!icon) return true;  // its icon object was destroyed
    SceneObject* target = icon->target();
    if (!target) {
      icon->object().setActive(false);
      icon->object().destroy();
      return true;
    }
    icon->object().setActive(target->activeInHierarchy());
    place(*icon, *target);
    return false;
  });
}

}  // namespace rs
