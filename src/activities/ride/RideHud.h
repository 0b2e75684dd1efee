// Assembly of the scenery ride's HUD canvas: every widget of MainCanvas, laid out on the 1920 × 1080 canvas, and
// its buttons wired to the HUD's actions.
#pragma once

#include <glm/glm.hpp>

class MainCanvas;

struct RideHudSettings {
  /// World x and z of the mini-map's lower-left and upper-right corners (the routes' extent), world units.
  glm::vec2 mapWorldMin{-100.0f, -100.0f};
  glm::vec2 mapWorldMax{100.0f, 100.0f};
};

/// Creates the root object "Canvas" (canvas, MainCanvas) in the scene being built, with "UIElements" (live values
/// along the top edge, the ranking column at the left, the exit, mute, view and connection buttons at the top
/// right, the mini-map "Minimap/MapContent/MapTexture/Icons" at the bottom left) and, beside it, the exit dialog,
/// the final ranking, the record panel and the notice, all hidden. The scene owns the objects; the returned HUD
/// lives as long as its object.
MainCanvas& buildRideHud(const RideHudSettings& settings = {});

/// Routes the host's machine stop to the scene's HUD ("MainCanvas.exitScence"); nothing when there is none.
void registerRideHudHandlers();
