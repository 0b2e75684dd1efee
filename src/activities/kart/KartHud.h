// Assembly of the kart race's HUD canvas: the race panel (clock, place, live values, steering and fire buttons),
// the exit button, the countdown display, and the templates of the exit popup, the result popup and the hit
// notice.
#pragma once

class GameUIManager;

/// Creates the root object "Canvas" (canvas, GameUIManager) in the scene being built: "ExitTips" at the top
/// right, the race panel "GameStartUI" (hidden until the start) and the countdown display "cutDownTextObj"
/// (hidden). The scene owns the objects; the returned HUD lives as long as its object.
GameUIManager& buildKartHud();
