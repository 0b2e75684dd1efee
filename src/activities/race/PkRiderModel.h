// The rider template of the head-to-head race and its standings row and result row templates.
#pragma once

#include "platform/core/Template.h"

/// "PlayerPrefab": a bike rider with a path follower (off until the rider is made), an animator with "Speed", a
/// kinematic body with a box collider for the triggers, a `pkBikeManCtrl`, a dump entry, the body mesh
/// "Character/Cyclist_Mesh/Cyclist_body" that carries the coat, an inactive child "Camera" behind the rider, and the
/// name tag "NickName/name".
rs::Template pkRiderTemplate();
/// "PlayerRankPrefab": a standings row (`pkRankItem`) with its rank, avatar and name, and a button that peeks
/// through the rider's camera.
rs::Template pkRankRowTemplate();
/// "endRankItem": a result row (`endRankItem`) with its background, rank, avatar, name and time.
rs::Template pkResultRowTemplate();
