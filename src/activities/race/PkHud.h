// Assembly of the head-to-head race's HUD canvas: every widget of pkUI on the 1920 × 1080 canvas, the standings
// list, the countdown, the user's finish panel and the result panel, with their buttons wired.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/SceneObject.h"

class pkUI;

/// The parts of the HUD that the race driver works on.
struct PkHudParts {
  pkUI* hud = nullptr;
  rs::ObjectRef UIElements;
  rs::ObjectRef PlayerRankBox;
  rs::ObjectRef cutDown;
  rs::ObjectRef endRankPanel;
  rs::ObjectRef endRankBox;
};

/// Creates the root object "Canvas" (canvas, pkUI) in the scene being built, with "UIElements" (live values along
/// the top, the standings "PlayerRankBox" at the left, the mute, connection and back buttons at the top right, the
/// mini-map at the bottom left, the countdown "cutDown") and, beside it, the notice, the finish panel "tipsPanel"
/// and the result panel "endRankPanel" with its list "endRankBox", all hidden. `mapMin` and `mapMax` are the world
/// x, z corners of the mini-map.
PkHudParts buildPkHud(glm::vec2 mapMin, glm::vec2 mapMax);
