/*
 * Passes an equipment record's resistance fields on to the music overlay.
 */
#include "kits/overlay/ResistanceRule.h"

#include "bridge/EquipmentRecord.h"
#include "kits/overlay/MusicManager.h"

void ResistanceRule::apply(const EquipmentRecord& record) {
  // Set before the early return, so a record with "0" also clears levelSettable.
  if (MusicManager::Instance) MusicManager::Instance->levelSettable = record.field(8) == "14";
  if (record.field(8) == "0") return;
  MusicManager::showResistance(record.field(9), record.field(8) == "14");
}
