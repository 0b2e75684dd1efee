// What the HUD looks like at a given picture size, read from the scene tree: one layer per canvas (and one for the
// name tags over the world), each holding its widgets in drawing order, placed with the widgets' own layout.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/media/Texture.h"
#include "platform/ui/Widget.h"
#include "render/SpriteLook.h"

namespace rs {
class SceneObject;
}

namespace rs::render {

struct WorldPicture;

enum class HudShape { Fill, Sprite, Picture, Text, Line, Bar };

struct HudItem {
  HudShape shape = HudShape::Fill;
  /// Where it is drawn, in its layer's units.
  Rect rect;
  glm::vec4 colour{1.0f};
  SpriteLook look;                          ///< Sprite
  std::shared_ptr<const Texture> texture;   ///< Picture; shared with the widget that shows it
  bool rendered = false;                    ///< Picture: something renders into it (a video's frame)
  std::string text;                         ///< Text
  int fontSize = 36;                        ///< Text, in layer units
  glm::vec2 align{0.5f};                    ///< Text: 0 left/bottom, 0.5 middle, 1 right/top
  glm::vec2 from{0.0f}, to{0.0f};           ///< Line, layer units
  float thickness = 2.0f;                   ///< Line, layer units
  float fraction = 0.0f;                    ///< Bar: the filled part, 0..1
  /// The widget's object, for finding what the pointer is on; null for what no widget stands for.
  const SceneObject* object = nullptr;
};

enum class LayerPlacement {
  /// Flat on the picture: pixel = offset + unit × scale (screen canvases, flat game pictures, name tags).
  Flat,
  /// In the 3D world, seen through the camera (a world-space canvas with a camera).
  World,
};

struct HudLayer {
  LayerPlacement placement = LayerPlacement::Flat;
  /// A screen the scene puts behind its world (a film's screen: a canvas that shows only pictures something
  /// renders into, such as a video's frame): drawn before the world, which then lies over it.
  bool backdrop = false;
  glm::vec2 offset{0.0f};
  float scale = 1.0f;
  /// Layer units to clip space, for either placement.
  glm::mat4 toClip{1.0f};
  std::vector<HudItem> items;

  /// The pixel rectangle of `r` (lower-left origin) in a flat layer.
  Rect pixels(const Rect& r) const { return {offset.x + r.x * scale, offset.y + r.y * scale, r.width * scale, r.height * scale}; }
};

/// What a pointer at a pixel is on.
struct PointerTarget {
  /// The widget object that takes the pointer (a button, slider or text input); null when none does.
  const SceneObject* widget = nullptr;
  /// True when something of the HUD is under the pointer (a dialog over the world blocks taps on it).
  bool overHud = false;
};

struct HudPicture {
  int width = 0;
  int height = 0;
  std::vector<HudLayer> layers;

  /// Reads the HUD of the live engine for a picture of `width` × `height` pixels; `world` places the name tags and
  /// world-space canvases; `pressed` (may be null) is drawn held down. Reads only; changes nothing but the pixels
  /// of the render textures shown, which are brought up to date for the current time (a video's frame).
  static HudPicture read(int width, int height, const WorldPicture& world, const SceneObject* pressed = nullptr);

  /// What a pointer at `pixel` (lower-left origin) is on: the topmost drawn widget there, and the nearest object
  /// from it up to its canvas that takes pointers.
  PointerTarget pointerAt(glm::vec2 pixel) const;
};

}  // namespace rs::render
