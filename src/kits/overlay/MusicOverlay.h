// The music and resistance overlay resource "Prefabs/MusicPlayer", laid out on the 1920 × 1080 canvas.
#pragma once

/// Registers the resource "Prefabs/MusicPlayer" with rs::Resources and the overlay's bridge hooks: the loading
/// screen brings the overlay up on its first visit, and going back to the host app hides its resistance panels.
/// Call once per engine, after creating it.
void registerMusicOverlay();
