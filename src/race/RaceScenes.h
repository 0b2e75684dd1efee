// The catalogue rows of the race lobby "Lobby" and the head-to-head race "bikePkRoom".
#pragma once

/// Adds the rows of the race lobby "Lobby" and the head-to-head race "bikePkRoom": their scene numbers and settings and the handlers of their readings and stops; each
/// scene is built with its bridge object.
void registerRaceScenes();
