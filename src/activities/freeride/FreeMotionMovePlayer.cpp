/*
 * Turns one equipment record into HUD texts and rider motion. A record from the host enters at
 * obtainDataByBLE, which checks that the race has started, and goes on to changeVal. There the HUD
 * supplies the text targets, RecordRules fills them, and the scene driver supplies the rider to
 * move. HUD and driver are looked up for every record, and either may be absent.
 */
#include "activities/freeride/FreeMotionMovePlayer.h"

#include "activities/freeride/FreeMotionInit.h"
#include "activities/freeride/FreeMotionPlayerCtrl.h"
#include "activities/freeride/FreeMotionUICtrl.h"
#include "bridge/ConfigP.h"
#include "bridge/EquipmentRecord.h"
#include "bridge/TextFormat.h"
#include "kits/overlay/ResistanceRule.h"
#include "kits/workout/RecordRules.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr std::size_t kFieldsUsed = 8;
// A record of 8 or 9 fields is still handled in full, only without the resistance step.
constexpr std::size_t kFieldsWithResistance = 10;

}  // namespace

const std::vector<rs::Operation<FreeMotionMovePlayer>>& FreeMotionMovePlayer::operations() {
  static const std::vector<rs::Operation<FreeMotionMovePlayer>> table = {
      {"obtainDataByBLE", &FreeMotionMovePlayer::obtainDataByBLE},
      {"abortCountToScene", &FreeMotionMovePlayer::abortCountToScene},
      {"changeVal", &FreeMotionMovePlayer::changeVal},
  };
  return table;
}

void FreeMotionMovePlayer::awake() { Instance.publish(this); }

void FreeMotionMovePlayer::obtainDataByBLE(const std::string& data) {
  // The start check sits here, not in changeVal, so a record delivered under the name "changeVal"
  // is handled before the start too.
  if (!RaceConfig::raceIsStart) return;
  changeVal(data);
}

void FreeMotionMovePlayer::abortCountToScene(const std::string&) {
  if (FreeMotionUICtrl* hud = FreeMotionUICtrl::Instance.get())
    if (rs::SceneObject* panel = hud->UiPanel.get()) panel->setActive(false);
}

void FreeMotionMovePlayer::changeVal(const std::string& data) {
  const EquipmentRecord record(data);
  if (!record.hasFields(kFieldsUsed)) return;
  const float v = record.speed();
  FreeMotionUICtrl* hud = FreeMotionUICtrl::Instance.get();
  // Without a HUD the targets stay empty, and the record still reaches the driver and the rider.
  const RecordTargets targets = hud ? hud->readingTargets() : RecordTargets{};
  if (hud)
    if (rs::Text* speed = hud->playerSpeed.get()) speed->text = formatFloat(v);
  RecordRules::cadenceCalorieTurns(record, targets);
  if (rs::Text* distance = targets.distance.get()) distance->text = record.field(2);
  RecordRules::heartRate(record, targets);
  RecordRules::units(record, targets);
  RecordRules::workoutTime(record, targets);
  if (record.hasFields(kFieldsWithResistance)) ResistanceRule::apply(record);
  FreeMotionInit* driver = FreeMotionInit::Instance.get();
  // Must follow RecordRules::units, because unitKnown relies on ConfigP::watchType holding the
  // unit already.
  if (driver && (record.field(5) == "0" || record.field(5) == "1")) driver->unitKnown();
  // The HUD shows the machine speed as read, while the rider gets it scaled: 30 is shown as 30 and
  // moves the rider at 30 times the coefficient.
  if (rs::SceneObject* rider = driver ? driver->Mycharacter.get() : nullptr)
    FreeMotionPlayerCtrl::setRiderSpeed(*rider, v * Config::coefficientOfSpeed);
}
