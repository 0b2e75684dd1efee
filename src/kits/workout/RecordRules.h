// The rules every reading handler applies to its HUD and its workout session in the same way, each applied in the
// order its mode's reading handling gives. The resistance rule belongs to the music overlay (ResistanceRule).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

class EquipmentRecord;
class WorkoutSession;

namespace rs {
class Text;
}

/// What a mode's HUD offers the rules; absent parts are skipped.
struct RecordTargets {
  rs::ComponentRef<rs::Text> speed;
  rs::ComponentRef<rs::Text> distance;
  rs::ComponentRef<rs::Text> cadence;
  rs::ComponentRef<rs::Text> calorie;
  rs::ObjectRef heartRateGroup;
  rs::ComponentRef<rs::Text> heartRateValue;
  /// The session whose turns are kept and, with `keepsMaxHeart`, whose maximum heart rate is raised.
  WorkoutSession* session = nullptr;
  bool keepsMaxHeart = true;
  /// Unit labels the units rule sets: the live ones and, where the HUD has them, its end panel's.
  std::vector<rs::ComponentRef<rs::Text>> speedUnitLabels;
  std::vector<rs::ComponentRef<rs::Text>> distanceUnitLabels;
  /// Units switch `ConfigP.watchType` without touching labels (modes that show none).
  bool unitsWithoutLabels = false;
  /// The HUD clock: stop its own timer, show the machine's seconds.
  std::function<void()> cancelTime;
  std::function<void(const std::string&)> formatTime;
};

namespace RecordRules {
/// Field 4: hides the heart-rate group on "0"; else shows it with the value and raises the maximum.
/// Throws FormatError when field 4 is not an integer and a maximum is kept.
void heartRate(const EquipmentRecord& record, const RecordTargets& targets);
/// Field 5: "1" imperial, "0" metric, any other text changes nothing.
void units(const EquipmentRecord& record, const RecordTargets& targets);
/// Cadence, calories and turns (fields 3, 1, 6).
void cadenceCalorieTurns(const EquipmentRecord& record, const RecordTargets& targets);
/// Speed and distance texts (fields 0 and 2), as received.
void speedDistance(const EquipmentRecord& record, const RecordTargets& targets);
/// Field 7: a non-zero machine time stops the HUD's own timer and drives the shown time; one outside 0 to
/// WorkoutClock::kMaxSeconds is logged and changes nothing.
void workoutTime(const EquipmentRecord& record, const RecordTargets& targets);
}  // namespace RecordRules
