// The mini-map: one picture icon per shown object, placed on the map from the object's world x and z.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace rs {

class Image;
class Minimap;

/// Sits on an icon object of a mini-map and tells which object the icon stands for.
class MinimapIcon : public Component {
 public:
  std::string_view typeName() const override { return "MinimapIcon"; }
  /// The object shown; null once it is destroyed.
  SceneObject* target() const { return target_.get(); }
  /// 1 for the user, 2 for anyone else.
  int iconType() const { return iconType_; }

 private:
  friend class Minimap;
  ObjectRef target_;
  int iconType_ = 2;
};

class Minimap : public Component {
 public:
  std::string_view typeName() const override { return "Minimap"; }

  /// The mini-map most recently created that still exists; null when none.
  static Minimap* main();

  /// Container of the icons (e.g. ".../MapTexture/Icons"); set by the scene. The map does not own it.
  ObjectRef icons;
  /// World x and z of the map's lower-left corner, in world units.
  glm::vec2 worldMin{-100.0f, -100.0f};
  /// World x and z of the map's upper-right corner, in world units.
  glm::vec2 worldMax{100.0f, 100.0f};
  /// Size of an icon in canvas units.
  glm::vec2 iconSize{24.0f, 24.0f};

  /// Shows `object` with icon type 1 (the user) or 2 (others): creates an icon object with an Image (sprite
  /// "icon1" or "icon2") as the last child of `icons` and returns it (owned by its scene). An object already shown
  /// keeps its icon and takes the new type. Another type is logged and shown as 2; without `icons`, logged, null.
  SceneObject* show(SceneObject& object, int iconType);
  /// Removes the icon of `object` at once (it is destroyed at the end of the frame); no effect when not shown.
  void hide(SceneObject& object);
  /// The icon object of `object`, or null when it is not shown.
  SceneObject* iconOf(const SceneObject& object) const;
  /// Where a world position falls on the map: 0..1 on each axis from the lower-left corner, clamped to the edges.
  glm::vec2 mapPoint(const glm::vec3& world) const;

  /// Becomes the main mini-map.
  void awake() override;
  /// Places every icon at its object's map point, follows its object's active state, and removes the icons of
  /// destroyed objects.
  void lateUpdate() override;

 private:
  // One shown object with what a frame reads and writes of it, side by side: placing thousands of icons walks one
  // array and visits only the targets and the pictures, not the icon components. The icon's picture lives as long
  // as the icon's object.
  struct Shown {
    ObjectRef iconObject;
    ObjectRef target;
    Image* image = nullptr;
  };

  void place(Image& image, const SceneObject& target);
  // Places one icon; false when it is gone (its target gone, it goes too).
  bool keep(const Shown& shown);

  std::vector<Shown> shown_;  // in the order shown
};

}  // namespace rs
