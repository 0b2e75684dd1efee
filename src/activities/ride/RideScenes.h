// Assembly of the scenery ride scenes and of the music and resistance overlay.
#pragma once

/// Registers the ride scenes and the overlay resources with the engine.
void registerRideScenes();
