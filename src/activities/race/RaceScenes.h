// The race lobby "Lobby" and the head-to-head race "bikePkRoom": their catalogue rows, builders and handlers.
#pragma once

/// Adds the rows of "Lobby" (host number "11") and "bikePkRoom" with their builders, routes the race's readings and
/// stops to its driver, and registers the lobby and the race as the drivers of the room events.
void registerRaceScenes();
