// Assembly of one scenery ride scene: routes and start line from data/, riders' start places, the cameras, the VR
// rig, the cheer and countdown objects, the HUD, the rider mover and the scene driver.
#pragma once

#include <string>
#include <vector>

/// The scenery ride scenes: "bike1" … "bike4", "boat1" … "boat4" and "VRBoatHome".
const std::vector<std::string>& rideSceneNames();
/// Whether the scene is rowed ("boat1" … "boat4", "VRBoatHome").
bool isRowingScene(const std::string& scene);
/// Creates the objects of ride scene `scene` in the scene being built.
void buildRideScene(const std::string& scene);
