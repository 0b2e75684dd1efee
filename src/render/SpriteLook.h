// How a named picture is drawn. The scenes name their pictures ("exit", "heart", "icon1", "smallFish") but ship
// no picture files, so each known name has a simple drawn look: a shape, a colour and a symbol on it.
#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace rs::render {

enum class SpriteShape { RoundedBox, Box, Disc, Ring, Fish, Water, Map };

struct SpriteLook {
  SpriteShape shape = SpriteShape::RoundedBox;
  glm::vec4 colour{0.5f, 0.5f, 0.55f, 0.85f};
  /// A symbol drawn over the shape (UTF-8), in `symbolColour`; empty for none.
  std::string symbol;
  glm::vec4 symbolColour{1.0f};

  /// The look of the picture named `sprite`; an unknown name is a plain grey rounded box.
  static SpriteLook of(const std::string& sprite);
  /// The look the viewer gives the panel of the object named `name` in place of its flat colour; nothing for a
  /// panel drawn in its own colour. (The fishing game's end panel is white and so is its score: drawn as a dark
  /// card, the score reads.)
  static std::optional<SpriteLook> ofPanel(const std::string& name);
};

}  // namespace rs::render
