// Assembly of the free ride room's HUD canvas: every widget of FreeMotionUICtrl on the 1920 × 1080 canvas, the
// ranking column with its entry template, the chat input and its captions, and the buttons wired to the actions.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

class FreeMotionUICtrl;

struct FreeRideHudParts {
  FreeMotionUICtrl* hud = nullptr;
  /// The rank entry template ("RankItem": a PlayerRaceResult with its texts, avatar and button).
  rs::Template rankItem;
  /// The ranking panel, hidden until the ride starts, and the container of its entries.
  rs::ObjectRef rankPanelParent;
  rs::ObjectRef rankContent;
};

/// Creates the root object "Canvas" (canvas, FreeMotionUICtrl) in the scene being built: the live HUD "UiPanel"
/// (live values along the top, the rank text, the exit, mute, chat, view and connection buttons at the top right,
/// the ranking "rankPanel/RankPanelParent/RankContent" at the left, the mini-map at the bottom left, the turn
/// control at the bottom right, the chat input "BarrageInput" at the bottom), the captions' container
/// "barrageParent", and, hidden, the exit dialog, the record panel and the notice. `mapWorldMin` and `mapWorldMax`
/// are the world x and z the mini-map covers.
FreeRideHudParts buildFreeRideHud(glm::vec2 mapWorldMin, glm::vec2 mapWorldMax);
