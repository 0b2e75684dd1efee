// Assembly of one scenery ride scene: routes and start line from data/, riders' start places, the cameras, the VR
// rig, the cheer and countdown objects, the HUD, the rider mover and the scene driver.
#pragma once

#include <string>

/// Creates the objects of ride scene `scene` in the scene being built.
void buildRideScene(const std::string& scene);
