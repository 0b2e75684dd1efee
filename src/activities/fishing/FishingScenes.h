// Assembly of the rowing fishing game scene "boat5".
#pragma once

/// Registers the fishing game scene with the engine.
void registerFishingScenes();
