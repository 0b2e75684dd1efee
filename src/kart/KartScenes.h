// The catalogue rows of the prop lobby "PropLobby" and the kart race "PropGameScene".
#pragma once

/// Adds the rows of the prop lobby "PropLobby" and the kart race "PropGameScene": their scene numbers and settings and the handlers of their readings and stops; each
/// scene is built with its bridge object.
void registerKartScenes();
