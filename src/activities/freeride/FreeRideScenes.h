// The free ride rooms "bikeRoom" and "boatRoom": their catalogue rows, the handlers of their readings and the
// machine's stop, and the driver the room events reach.
#pragma once

/// Adds the rows of "bikeRoom" (numbers 6 and 15) and "boatRoom" (10) with their model kinds and builders, routes
/// readings to FreeMotionMovePlayer and the machine's stop to FreeMotionUICtrl.exitRace, and registers the live
/// FreeMotionInit as the room controller's free ride driver.
void registerFreeRideScenes();
