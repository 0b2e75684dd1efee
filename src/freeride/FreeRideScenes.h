// The catalogue rows of the free ride rooms "bikeRoom" and "boatRoom".
#pragma once

/// Adds the rows of the free ride rooms "bikeRoom" and "boatRoom": their scene numbers and settings and the handlers of their readings and stops; each
/// scene is built with its bridge object.
void registerFreeRideScenes();
