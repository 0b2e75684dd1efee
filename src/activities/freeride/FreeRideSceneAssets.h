// Assembly of a free ride room scene: its four routes from data/, the overview camera, the HUD, the riders' box,
// the fan-out, the reading handler and the scene driver with its templates and coats.
#pragma once

#include <string>

/// Creates the objects of free ride scene `scene` ("bikeRoom" or "boatRoom") in the scene being built.
void buildFreeRideScene(const std::string& scene);
