// The music and resistance overlay resource "Prefabs/MusicPlayer", laid out on the 1920 × 1080 canvas.
#pragma once

/// Registers the resource "Prefabs/MusicPlayer" with rs::Resources. Call once per engine, after creating it.
void registerMusicOverlay();
