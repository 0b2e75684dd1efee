// What every HUD built on the workout kit does with its live values and its session in the same way: hand the reading
// rules where to write, and take each second of its clock into the session.
#pragma once

#include <string>
#include <utility>

#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "kits/workout/RecordRules.h"
#include "kits/workout/WorkoutSession.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace HudSession {

/// The reading rules' targets of `hud`: its live values (`hud.live`), its session (`hud.session`), and its clock
/// (`hud.cancelTime()`, `hud.formatTime(text)`) for as long as the HUD exists. Unit labels are the caller's to add.
template <class Hud>
RecordTargets targets(Hud& hud) {
  RecordTargets t;
  t.speed = hud.live.speed;
  t.distance = hud.live.distance;
  t.cadence = hud.live.cadence;
  t.calorie = hud.live.calorie;
  t.heartRateGroup = hud.live.heartRate;
  t.heartRateValue = hud.live.heartRateValue;
  t.session = &hud.session;
  rs::ComponentRef<Hud> self(&hud);
  t.cancelTime = [self] {
    if (Hud* h = self.get()) h->cancelTime();
  };
  t.formatTime = [self](const std::string& seconds) {
    if (Hud* h = self.get()) h->formatTime(seconds);
  };
  return t;
}

/// One step of a clock that shows the texts of the step before (so its first step shows 00:00 and 00), then counts
/// a second in the session and makes the next texts: `hud.hourPart`, `hud.minPart`, `hud.secondPart`, `hud.HourPart`.
template <class Hud>
void showThenTick(Hud& hud) {
  if (rs::Text* t = hud.live.time.get()) t->text = hud.hourPart + ":" + hud.minPart;
  if (rs::Text* t = hud.live.seconds.get()) t->text = hud.secondPart;
  hud.session.tick();
  hud.secondPart = twoDigits(hud.session.SecondPart);
  hud.minPart = twoDigits(hud.session.minuteOfHour());
  hud.HourPart = hud.session.hours();
  hud.hourPart = twoDigits(hud.HourPart);
}

/// Second `second` of `hud`'s clock as its live values show it: the track's point (heart "0" while its group is
/// hidden), the ten-second sample and, with a new sample, the checkpoint `hud.recordDraft()` gives.
template <class Hud>
void step(Hud& hud, int second) {
  const auto shown = [](const rs::ComponentRef<rs::Text>& text) {
    const rs::Text* t = text.get();
    return t ? t->text : std::string();
  };
  const LiveValues& live = hud.live;
  const rs::SceneObject* heartGroup = live.heartRate.get();
  const std::string heart = heartGroup && heartGroup->activeSelf() ? shown(live.heartRateValue) : "0";
  const auto unit = ConfigP::watchType == "1" ? WorkoutSession::DistanceUnit::Miles
                                              : WorkoutSession::DistanceUnit::Kilometres;
  hud.session.offerPoint(second, {shown(live.speed), shown(live.distance), shown(live.cadence), heart}, unit);
  if (!hud.session.offerSample(second, shown(live.speed), shown(live.cadence), shown(live.heartRateValue))) return;
  if (auto draft = hud.recordDraft()) hud.session.checkpoint(std::move(*draft));
}

}  // namespace HudSession
