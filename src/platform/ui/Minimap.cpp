#include "platform/ui/Minimap.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

namespace rs {
namespace {

// The latest map; a reference that lapses with its object, so it never outlives an engine.
ComponentRef<Minimap> g_main;
// How many icons ahead a frame asks memory for.
constexpr std::size_t kPrefetchAhead = 8;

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
    shown_.push_back({ObjectRef(iconObject), ObjectRef(object), image});
  }
  icon->iconType_ = iconType;
  place(*image, object);
  return iconObject;
}

void Minimap::hide(SceneObject& object) {
  SceneObject* iconObject = iconOf(object);
  if (!iconObject) return;
  iconObject->setActive(false);
  iconObject->destroy();
  std::erase_if(shown_, [iconObject](const Shown& shown) {
    SceneObject* kept = shown.iconObject.get();
    return !kept || kept == iconObject;
  });
}

SceneObject* Minimap::iconOf(const SceneObject& object) const {
  for (const Shown& shown : shown_) {
    SceneObject* iconObject = shown.iconObject.get();
    if (iconObject && shown.target.get() == &object) return iconObject;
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

void Minimap::place(Image& image, const SceneObject& target) {
  // Anchoring at the map point makes the icon's place a fraction of the container, whatever its size.
  const glm::vec2 point = mapPoint(target.position());
  image.rect.anchorMin = point;
  image.rect.anchorMax = point;
  image.rect.anchoredPosition = {0.0f, 0.0f};
}

void Minimap::lateUpdate() {
  // In place: the icons kept stay in the order shown.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    // The objects lie wherever they were made: asking for those of an icon a few turns ahead overlaps their wait
    // for memory with this turn's work.
    if (i + kPrefetchAhead < shown_.size()) {
      const Shown& soon = shown_[i + kPrefetchAhead];
      __builtin_prefetch(soon.iconObject.address());
      __builtin_prefetch(soon.target.address());
      __builtin_prefetch(soon.image);
    }
    if (!keep(shown_[i])) continue;
    if (kept != i) shown_[kept] = std::move(shown_[i]);
    ++kept;
  }
  shown_.resize(kept);
}

bool Minimap::keep(const Shown& shown) {
  SceneObject* iconObject = shown.iconObject.get();
  if (!iconObject) return false;  // its icon object was destroyed
  SceneObject* target = shown.target.get();
  if (!target) {
    iconObject->setActive(false);
    iconObject->destroy();
    return false;
  }
  iconObject->setActive(target->activeInHierarchy());
  place(*shown.image, *target);
  return true;
}

}  // namespace rs
