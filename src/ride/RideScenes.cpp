#include "ride/RideScenes.h"

void registerRideScenes() {}
