// The catalogue rows of the prop lobby "PropLobby" and the kart race "PropGameScene".
#pragma once

/// Adds the rows of the prop lobby "PropLobby" (scene number "2") and the kart race "PropGameScene" (reached
/// from the lobby through "loadingScene", its readings handled by "movePlayerProp.obtainDataByApp"), registers
/// that handler and the race's track and surroundings resources.
void registerKartScenes();
