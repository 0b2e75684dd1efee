/*
 * Applies one equipment reading to a HUD: each rule takes its fields from the record as text and
 * passes them to the targets' widgets, the session or the clock callbacks. What outlasts the
 * widgets is the session's turns and maximum heart rate, and the unit kept in ConfigP::watchType.
 */
#include "kits/workout/RecordRules.h"

#include "bridge/ConfigP.h"
#include "bridge/EquipmentRecord.h"
#include "bridge/TextFormat.h"
#include "kits/workout/WorkoutClock.h"
#include "kits/workout/WorkoutSession.h"
#include "platform/ui/Widgets.h"

namespace {

void setText(const rs::ComponentRef<rs::Text>& widget, const std::string& text) {
  if (auto* w = widget.get()) w->text = text;
}

void setLabels(const std::vector<rs::ComponentRef<rs::Text>>& labels, const char* text) {
  for (const auto& label : labels) setText(label, text);
}

void setActive(const rs::ObjectRef& object, bool active) {
  if (auto* o = object.get()) o->setActive(active);
}

}  // namespace

namespace RecordRules {

void heartRate(const EquipmentRecord& record, const RecordTargets& targets) {
  const std::string& heart = record.field(4);
  if (heart == "0") {
    setActive(targets.heartRateGroup, false);
    return;
  }
  setActive(targets.heartRateGroup, true);
  // Raised before the value text is set, so a field that does not parse leaves the group shown
  // with its old value.
  if (targets.session && targets.keepsMaxHeart) targets.session->raiseMaxHeart(parseInt(heart));
  setText(targets.heartRateValue, heart);
}

void units(const EquipmentRecord& record, const RecordTargets& targets) {
  const std::string& unit = record.field(5);
  if (unit != "1" && unit != "0") return;
  ConfigP::watchType = unit;
  // Tested after watchType is stored, so modes without labels still switch units.
  if (targets.unitsWithoutLabels) return;
  const bool imperial = unit == "1";
  setLabels(targets.speedUnitLabels, imperial ? "Mph" : "Km/h");
  setLabels(targets.distanceUnitLabels, imperial ? "Miles" : "Km");
}

void cadenceCalorieTurns(const EquipmentRecord& record, const RecordTargets& targets) {
  setText(targets.cadence, record.field(3));
  setText(targets.calorie, record.field(1));
  // The field replaces the session's turns as text; nothing is added up here.
  if (targets.session) targets.session->Turns = record.field(6);
}

void speedDistance(const EquipmentRecord& record, const RecordTargets& targets) {
  setText(targets.speed, record.field(0));
  setText(targets.distance, record.field(2));
}

void workoutTime(const EquipmentRecord& record, const RecordTargets& targets) {
  const std::string& seconds = record.field(7);
  // A time outside the range a workout can have counts as none reported: the HUD's own timer goes on.
  if (seconds == "0" || WorkoutClock::refuses(seconds)) return;
  // The HUD's own timer stops before the reported seconds are shown, so the two do not drive one
  // clock.
  if (targets.cancelTime) targets.cancelTime();
  if (targets.formatTime) targets.formatTime(seconds);
}

}  // namespace RecordRules
