// Assembly of the race lobby "Lobby": the showroom bike and its camera rig, the room list with one button per race
// room of the server, the room panel with its card list and card template, the room picker's panels, and the
// lobby's controllers.
#pragma once

#include <array>

/// The race rooms of the lobby, as the room server names them.
inline constexpr std::array<const char*, 4> kLobbyRaceRooms = {"raceRoom1", "raceRoom2", "raceRoom3", "raceRoom4"};

/// Creates the objects of "Lobby" in the scene being built.
void buildLobbyScene();
