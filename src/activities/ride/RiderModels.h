// The rider model templates of the scenery ride: "Player 1" … "Player 5" for bikes, rowing boats and runners.
#pragma once

#include <vector>

#include "platform/core/Template.h"

enum class RiderKind { Bike, Boat, Runner };

/// The five templates of a kind, "Player 1" … "Player 5". Each copy has a path follower, an animator with "Speed",
/// a kinematic rigid body with a box collider, a `playCtrl`, a dump entry, an inactive child "Camera" placed for
/// the ride view, and a child label "NickName/name".
std::vector<rs::Template> riderModels(RiderKind kind);
