// The catalogue row of the video ride "ARScene".
#pragma once

/// Adds the row of the video ride "ARScene" (scene numbers 18 to 22, one per route), routes its readings and the
/// machine's stop to the driver's reading handler, and builds the scene with VideoRideSceneAssets.
void registerVideoRideScenes();
