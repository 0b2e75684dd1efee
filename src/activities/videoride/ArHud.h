// Assembly of the video ride's HUD canvas: every widget of ArCanvas on the 1920 × 1080 canvas, the slope graph's
// strip along the bottom, the loading panel, and the buttons wired to the HUD's actions.
#pragma once

class ArCanvas;

/// Creates the root object "ArCanvas" (canvas, ArCanvas) in the scene being built, with "UIElements" (live values
/// along the top edge, the exit, mute and connection buttons at the top right, the slope graph "graphPanel" with its
/// picture "slopeGraphImage" along the bottom edge) and, beside it, the loading panel "loadPanel" (shown), the exit
/// dialog, the record panel and the notice (hidden). The scene owns the objects; the HUD lives as long as its object.
ArCanvas& buildArHud();
