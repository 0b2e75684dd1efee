// The track models ("Road/…") and surroundings ("Environment/…") that the scene table names, as resources built
// on the track of the race being set up: the road surface, its speed pads, a cheering spectator at the start, and
// the ground, buildings and daylight around it.
#pragma once

/// Registers "Road/SeasideRoad", "Road/CanyonRoad", "Road/SnowRoad" and "Environment/SeasideTown",
/// "Environment/RedCanyon", "Environment/SnowVillage".
void registerKartResources();
