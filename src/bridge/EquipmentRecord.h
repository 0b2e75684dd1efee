// The equipment record from the host and the rules every reading handler applies in the same way.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {
class SceneObject;
class Text;
}  // namespace rs

/// One reading: ten comma-separated fields (speed, calories, distance, cadence, heart rate, unit flag, turns,
/// workout seconds, resistance indicator, resistance value). Fields are numbered from 0; empty ones are kept.
class EquipmentRecord {
 public:
  explicit EquipmentRecord(std::string_view text);
  std::size_t size() const { return fields_.size(); }
  bool hasFields(std::size_t count) const { return fields_.size() >= count; }
  const std::string& field(std::size_t index) const;
  /// Field 0 as a float; throws FormatError when it is not a number.
  float speed() const;

 private:
  std::vector<std::string> fields_;
};

/// What a mode's HUD offers the rules; absent parts are skipped. A mode fills this once per reading or keeps one.
struct RecordTargets {
  rs::Text* speed = nullptr;
  rs::Text* distance = nullptr;
  rs::Text* cadence = nullptr;
  rs::Text* calorie = nullptr;
  std::string* turns = nullptr;
  rs::SceneObject* heartRateGroup = nullptr;
  rs::Text* heartRateValue = nullptr;
  /// Where the maximum heart rate is kept; null for modes that keep none.
  int* maxHeart = nullptr;
  /// Unit labels rule 4 sets: the live ones and, where the HUD has them, its end panel's.
  std::vector<rs::Text*> speedUnitLabels;
  std::vector<rs::Text*> distanceUnitLabels;
  /// Units switch `ConfigP.watchType` without touching labels (modes that show none).
  bool unitsWithoutLabels = false;
  /// The HUD clock: stop its own timer, show the machine's seconds.
  std::function<void()> cancelTime;
  std::function<void(const std::string&)> formatTime;
};

/// The common rules, each applied by a handler in the order its mode's reading handling gives.
namespace RecordRules {
/// Rule 2, fields 8 and 9: the resistance panels of the music overlay (shown, never hidden here).
void resistance(const EquipmentRecord& record);
/// Rule 3, field 4: hides the heart-rate group on "0"; else shows it with the value and raises the maximum.
/// Throws FormatError when field 4 is not an integer and a maximum is kept.
void heartRate(const EquipmentRecord& record, const RecordTargets& targets);
/// Rule 4, field 5: "1" imperial, "0" metric, any other text changes nothing.
void units(const EquipmentRecord& record, const RecordTargets& targets);
/// Rule 5, cadence, calories and turns (fields 3, 1, 6).
void cadenceCalorieTurns(const EquipmentRecord& record, const RecordTargets& targets);
/// Rule 5, speed and distance texts (fields 0 and 2), as received.
void speedDistance(const EquipmentRecord& record, const RecordTargets& targets);
/// Rule 6, field 7: a non-zero machine time stops the HUD's own timer and drives the shown time.
void workoutTime(const EquipmentRecord& record, const RecordTargets& targets);
}  // namespace RecordRules
