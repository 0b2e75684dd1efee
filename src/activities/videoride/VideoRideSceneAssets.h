// Assembly of the video ride scene "ARScene": the camera, the video player with its render target and the screen
// that shows it, the HUD, the ground, the riders' carrier and container, and the driver with its route line.
#pragma once

/// Size of the video player's render target before a film lands in it, pixels.
constexpr int kVideoTargetWidth = 1280;
constexpr int kVideoTargetHeight = 720;

/// Creates the objects of "ARScene" in the scene being built; the route is the row `ConfigP.ARSceneType` of
/// "Data/Vector3Data".
void buildVideoRideScene();
