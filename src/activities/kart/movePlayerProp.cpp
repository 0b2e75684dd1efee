#include "activities/kart/movePlayerProp.h"

#include <algorithm>

#include "activities/kart/CarMove.h"
#include "activities/kart/GameSceneManager.h"
#include "activities/kart/GameUIManager.h"
#include "bridge/EquipmentRecord.h"
#include "kits/overlay/ResistanceRule.h"
#include "kits/workout/RecordRules.h"

const std::vector<rs::Operation<movePlayerProp>>& movePlayerProp::operations() {
  static const std::vector<rs::Operation<movePlayerProp>> table = {
      {"obtainDataByApp", &movePlayerProp::obtainDataByApp},
  };
  return table;
}

void movePlayerProp::awake() { Instance.publish(this); }

void movePlayerProp::obtainDataByApp(const std::string& data) {
  const GameSceneManager* game = GameSceneManager::Instance.get();
  if (!game || !game->gameIsStart || game->gameIsEnd) return;
  const EquipmentRecord record(data);
  if (!record.hasFields(10)) return;
  ResistanceRule::apply(record);
  GameUIManager* hud = GameUIManager::Instance.get();
  const RecordTargets targets = hud ? hud->readingTargets() : RecordTargets{};
  RecordRules::cadenceCalorieTurns(record, targets);
  if (hud) {
    hud->playerSpeed = record.field(0);
    hud->distance = record.field(2);
  }
  RecordRules::heartRate(record, targets);
  RecordRules::units(record, targets);
  // A speed that is not a number ends the handling here; one out of range rides at 0 or at the kart's ceiling,
  // so a single reading cannot carry the kart round the track.
  const float speed = record.speed();
  if (CarMove* kart = game->playerCar()) kart->changPlayerSpeed(std::clamp(speed, 0.0f, kart->maxSpeed));
  RecordRules::workoutTime(record, targets);
}
