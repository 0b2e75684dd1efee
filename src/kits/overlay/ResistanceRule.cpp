#include "kits/overlay/ResistanceRule.h"

#include "bridge/EquipmentRecord.h"
#include "kits/overlay/MusicManager.h"

void ResistanceRule::apply(const EquipmentRecord& record) {
  if (record.field(8) == "0") return;
  MusicManager::showResistance(record.field(9), record.field(8) == "14");
}
