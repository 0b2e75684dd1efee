/*
 * The fishing scene registration has an empty body, so calling it adds nothing.
 */
#include "fishing/FishingScenes.h"

void registerFishingScenes() {}
