/*
 * Leaves the parsing to parseFloat and lets its exception pass through.
 */
#include "kits/workout/ExitRule.h"

#include "bridge/TextFormat.h"

float ExitRule::distanceOf(const std::string& distanceText) { return parseFloat(distanceText); }
