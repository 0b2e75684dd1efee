// The reading rule of the resistance: fields 8 and 9 of an equipment record shown on the music overlay.
#pragma once

class EquipmentRecord;

class ResistanceRule {
 public:
  /// Field 8 not "0": shows the resistance value panel with field 9 (unless the user holds a resistance button);
  /// "14" also shows the − and + buttons. Panels are only shown here, never hidden. Nothing before the overlay exists.
  /// Whether the machine's resistance can be set from here follows each record (MusicManager::levelSettable).
  static void apply(const EquipmentRecord& record);
};
