// The records the scenery ride ranks its riders with and places them from.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/Route.h"

/// One rider's place in the ranking: its object (empty once the rider is gone) and its score.
struct RankingClass {
  rs::ObjectRef player;
  float distance = 0.0f;
};

/// Where a rider starts and the route it rides; carries the computer riders' nicknames.
struct playerInfo {
  playerInfo();
  rs::ObjectRef bornPoint;
  std::shared_ptr<const rs::Route> path;
  /// 74 nicknames (71 distinct), filled when the record is built.
  std::vector<std::string> NPCNames;
};
