#include "activities/kart/PropMove.h"

#include "activities/kart/GameSceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

const std::vector<rs::Operation<PropMove>>& PropMove::operations() {
  static const std::vector<rs::Operation<PropMove>> table;
  return table;
}

void PropMove::start() { moveLen = startPosLen; }

void PropMove::fixedUpdate() {
  const GameSceneManager* game = GameSceneManager::Instance.get();
  if (!game || !game->track.drivable()) return;
  const float dt = static_cast<float>(rs::Time::fixedDeltaTime());
  moveLen += speed * dt;
  // Round and round until a kart meets it; kept within one lap so the distance keeps its precision.
  if (moveLen > 2.0f * game->pathLen) moveLen -= game->pathLen;
  game->followTrack(object(), moveLen, xOffset, prePos, carMoveDir, dt);
}

void PropMove::placeAtStart() {
  moveLen = startPosLen;
  const GameSceneManager* game = GameSceneManager::Instance.get();
  if (!game || !game->track.drivable()) return;
  prePos = game->GetPointByLen(moveLen, xOffset);
  game->followTrack(object(), moveLen, xOffset, prePos, carMoveDir, 1.0f);
  rs::Physics::resetMotion(object());
}
