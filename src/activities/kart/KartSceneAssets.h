// Assembly of the prop lobby and of the kart race scene: their objects, widgets, templates and cameras.
#pragma once

/// Creates the objects of the prop lobby "PropLobby" in the scene being built: the stage with its shadow and
/// camera, the character and track buttons, the start and back buttons, and the lobby controller.
void buildPropLobbyScene();
/// Creates the objects of the race "PropGameScene" in the scene being built: the sun, the HUD, the five karts
/// with their shadows, the intro and race cameras, the box placer, the sound player, the reading handler and the
/// scene driver, which builds the track when the scene starts.
void buildPropGameScene();
