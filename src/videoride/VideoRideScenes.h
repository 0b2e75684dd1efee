// The catalogue rows of the video ride "ARScene".
#pragma once

/// Adds the rows of the video ride "ARScene": their scene numbers and settings and the handlers of their readings and stops; each
/// scene is built with its bridge object.
void registerVideoRideScenes();
