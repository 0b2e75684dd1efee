// The riders of the video ride: the user's model that rides on its carrier, the computer rider template, and the
// carrier itself.
#pragma once

#include "platform/core/Template.h"

namespace rs {
class SceneObject;
}

/// The user's rider model "ArPlayer": two animated parts ("bike" and "rider"), each with an animator whose
/// controller knows the pedalling triggers. It has no mover: its carrier moves it.
rs::Template userRiderModel();
/// The computer rider "ArNpc": a mover, a dump entry and the same two animated parts.
rs::Template computerRider();
/// The carrier "playerCarTrans" of the user's rider: a mover and a dump entry, inactive until the ride starts.
rs::SceneObject& addRiderCarrier();
