/*
 * Turns a picture name into a drawn look: first by exact match in a fixed table, then by reading a
 * known prefix followed by a number, and failing both by the default look. Names are matched
 * letter for letter, case and odd spellings included. Panels have a lookup of their own, which may
 * give no look at all.
 */
#include "render/SpriteLook.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

namespace rs::render {
namespace {

// Fills SpriteLook by position, so the arguments must keep the order of its fields. Leaving out
// the symbol gives a bare shape.
SpriteLook look(SpriteShape shape, glm::vec4 colour, std::string symbol = {}, glm::vec4 symbolColour = glm::vec4(1.0f)) {
  return {shape, colour, std::move(symbol), symbolColour};
}

const std::map<std::string, SpriteLook, std::less<>>& looks() {
  // This colour and the next are written out again in the families of `numbered`; change them
  // there too, or the numbered boxes will no longer match the buttons.
  const glm::vec4 button{0.13f, 0.52f, 0.9f, 0.95f};
  const glm::vec4 round{0.1f, 0.12f, 0.16f, 0.7f};
  // Built on the first call and shared by later ones; being local, it does not depend on the order
  // in which other static objects are set up.
  static const std::map<std::string, SpriteLook, std::less<>> table = {
      {"button", look(SpriteShape::RoundedBox, button)},
      {"exit", look(SpriteShape::Disc, round, "×")},
      {"mute", look(SpriteShape::Disc, round, "♪", {0.6f, 0.6f, 0.6f, 1.0f})},
      {"unMute", look(SpriteShape::Disc, round, "♪")},
      {"view", look(SpriteShape::Disc, round, "◎")},
      {"disble", look(SpriteShape::Disc, round, "●", {0.92f, 0.3f, 0.26f, 1.0f})},
      {"abdle", look(SpriteShape::Disc, round, "●", {0.3f, 0.85f, 0.4f, 1.0f})},
      {"heart", look(SpriteShape::Box, {0, 0, 0, 0}, "♥", {0.95f, 0.25f, 0.3f, 1.0f})},
      {"plus", look(SpriteShape::RoundedBox, button, "+")},
      {"minus", look(SpriteShape::RoundedBox, button, "−")},
      {"preSong", look(SpriteShape::Disc, round, "◀")},
      {"nextSong", look(SpriteShape::Disc, round, "▶")},
      {"arrow", look(SpriteShape::RoundedBox, round, "▲")},
      {"gameAgain", look(SpriteShape::RoundedBox, button, "↻")},
      {"goBackToLobby", look(SpriteShape::RoundedBox, button, "←")},
      {"icon1", look(SpriteShape::Disc, {1.0f, 0.55f, 0.1f, 1.0f})},
      {"icon2", look(SpriteShape::Disc, {0.95f, 0.95f, 0.98f, 1.0f})},
      {"map", look(SpriteShape::Map, {0.2f, 0.36f, 0.24f, 0.85f})},
      {"bubble", look(SpriteShape::Ring, {0.8f, 0.92f, 1.0f, 0.8f})},
      {"smallFish", look(SpriteShape::Fish, {0.98f, 0.8f, 0.2f, 1.0f})},
      {"topFish", look(SpriteShape::Fish, {0.4f, 0.9f, 0.7f, 1.0f})},
      {"bigFish", look(SpriteShape::Fish, {0.45f, 0.45f, 0.6f, 1.0f})},
      {"fishMe", look(SpriteShape::Fish, {1.0f, 0.45f, 0.15f, 1.0f})},
      {"underwater", look(SpriteShape::Water, {0.05f, 0.3f, 0.55f, 1.0f})},
      {"loadingBackground", look(SpriteShape::Box, {0.09f, 0.12f, 0.18f, 1.0f})},
      {"loading", look(SpriteShape::Ring, {0.9f, 0.92f, 0.96f, 0.9f})},
      {"back", look(SpriteShape::Disc, round, "←")},
      {"turnLeft", look(SpriteShape::RoundedBox, round, "◀")},
      {"turnRight", look(SpriteShape::RoundedBox, round, "▶")},
      {"fire", look(SpriteShape::Disc, {0.88f, 0.26f, 0.2f, 0.9f})},
      {"NullProp", look(SpriteShape::Ring, {1.0f, 1.0f, 1.0f, 0.55f})},
      {"FlyBomb", look(SpriteShape::Disc, {0.16f, 0.16f, 0.18f, 1.0f}, "★", {1.0f, 0.6f, 0.15f, 1.0f})},
      {"GreenTur", look(SpriteShape::Disc, {0.2f, 0.72f, 0.3f, 1.0f}, "◆")},
      {"Gloves", look(SpriteShape::Disc, {0.86f, 0.16f, 0.16f, 1.0f}, "拳")},
      {"playerMarker", look(SpriteShape::Disc, glm::vec4(1.0f))},
      {"avatarPlaceholder", look(SpriteShape::RoundedBox, {0.42f, 0.46f, 0.54f, 1.0f}, "👤", {0.85f, 0.88f, 0.92f, 1.0f})},
      {"dmOpen", look(SpriteShape::RoundedBox, button)},
      {"dmClose", look(SpriteShape::RoundedBox, round)},
      {"turn", look(SpriteShape::Disc, round)},
  };
  return table;
}

/// The numbered pictures of a chooser ("character3", "scene0", "sceneSelected0"): a box with the number shown, the
/// chosen one in the button colour. Nothing when `sprite` is none of them.
std::optional<SpriteLook> numbered(const std::string& sprite) {
  // `shownFrom` is added to the number in the name, so "scene0" shows 1 while "character3" shows
  // 3.
  struct Family {
    std::string_view prefix;
    int shownFrom;
    glm::vec4 colour;
  };
  // The order of the rows does not matter: "sceneSelected0" starts with "scene" too, but the rest,
  // "Selected0", is too long to be taken as a number there.
  static const Family families[] = {
      {"characterSelected", 0, {0.13f, 0.52f, 0.9f, 0.95f}},
      {"character", 0, {0.1f, 0.12f, 0.16f, 0.7f}},
      {"sceneSelected", 1, {0.13f, 0.52f, 0.9f, 0.95f}},
      {"scene", 1, {0.1f, 0.12f, 0.16f, 0.7f}},
  };
  for (const Family& f : families) {
    // One to three characters must follow the prefix. A bare "character" is passed over, and the
    // upper limit keeps std::stoi below from overflowing.
    if (!sprite.starts_with(f.prefix) || sprite.size() == f.prefix.size() || sprite.size() > f.prefix.size() + 3) continue;
    const std::string digits = sprite.substr(f.prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    // Going through a number drops leading zeros: "scene07" shows 8.
    return look(SpriteShape::RoundedBox, f.colour, std::to_string(std::stoi(digits) + f.shownFrom));
  }
  return std::nullopt;
}

}  // namespace

std::optional<SpriteLook> SpriteLook::ofPanel(const std::string& name) {
  // This is the name of a scene object and not of a picture, so it has no place in the table.
  if (name == "gameEndPanel") return look(SpriteShape::RoundedBox, {0.05f, 0.16f, 0.32f, 1.0f});
  return std::nullopt;
}

SpriteLook SpriteLook::of(const std::string& sprite) {
  const auto& table = looks();
  // The table is asked first, so an entry added there overrides the numbered look of the same
  // name. The caller gets a copy.
  if (auto it = table.find(sprite); it != table.end()) return it->second;
  return numbered(sprite).value_or(SpriteLook{});
}

}  // namespace rs::render
