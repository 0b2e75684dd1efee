#include "bridge/EquipmentRecord.h"

#include "bridge/ConfigP.h"
#include "bridge/ConvertTool.h"
#include "bridge/TextFormat.h"
#include "platform/SceneObject.h"
#include "platform/Widgets.h"
#include "ride/MusicManager.h"

namespace {

void setText(rs::Text* widget, const std::string& text) {
  if (widget) widget->text = text;
}

void setLabels(const std::vector<rs::Text*>& labels, const char* text) {
  for (auto* label : labels) setText(label, text);
}

}  // namespace

EquipmentRecord::EquipmentRecord(std::string_view text) {
  for (std::string_view piece : ConvertTool::Split(text, ',')) fields_.emplace_back(piece);
}

const std::string& EquipmentRecord::field(std::size_t index) const {
  static const std::string empty;
  return index < fields_.size() ? fields_[index] : empty;
}

float EquipmentRecord::speed() const { return parseFloat(field(0)); }

namespace RecordRules {

void resistance(const EquipmentRecord& record) {
  if (record.field(8) == "0") return;
  MusicManager::showResistance(record.field(9), record.field(8) == "14");
}

void heartRate(const EquipmentRecord& record, const RecordTargets& targets) {
  const std::string& heart = record.field(4);
  if (heart == "0") {
    if (targets.heartRateGroup) targets.heartRateGroup->setActive(false);
    return;
  }
  if (targets.heartRateGroup) targets.heartRateGroup->setActive(true);
  if (targets.maxHeart) {
    const int value = parseInt(heart);
    if (value > *targets.maxHeart) *targets.maxHeart = value;
  }
  setText(targets.heartRateValue, heart);
}

void units(const EquipmentRecord& record, const RecordTargets& targets) {
  const std::string& unit = record.field(5);
  if (unit != "1" && unit != "0") return;
  ConfigP::watchType = unit;
  if (targets.unitsWithoutLabels) return;
  const bool imperial = unit == "1";
  setLabels(targets.speedUnitLabels, imperial ? "Mph" : "Km/h");
  setLabels(targets.distanceUnitLabels, imperial ? "Miles" : "Km");
}

void cadenceCalorieTurns(const EquipmentRecord& record, const RecordTargets& targets) {
  setText(targets.cadence, record.field(3));
  setText(targets.calorie, record.field(1));
  if (targets.turns) *targets.turns = record.field(6);
}

void speedDistance(const EquipmentRecord& record, const RecordTargets& targets) {
  setText(targets.speed, record.field(0));
  setText(targets.distance, record.field(2));
}

void workoutTime(const EquipmentRecord& record, const RecordTargets& targets) {
  const std::string& seconds = record.field(7);
  if (seconds == "0") return;
  if (targets.cancelTime) targets.cancelTime();
  if (targets.formatTime) targets.formatTime(seconds);
}

}  // namespace RecordRules
