/*
 * Copies ready-made texts into the end panel's widgets, skipping a text widget or panel that is
 * gone. The average speed is the one value worked out here.
 */
#include "kits/workout/RecordPanel.h"

#include "kits/workout/AvatarPicture.h"
#include "kits/workout/ExitRule.h"
#include "kits/workout/RecordSummary.h"
#include "platform/ui/Widgets.h"

namespace {

void setText(const rs::ComponentRef<rs::Text>& widget, const std::string& text) {
  if (auto* w = widget.get()) w->text = text;
}

}  // namespace

void RecordPanel::showUser(const std::string& nick, const std::string& avatarUrl) const {
  AvatarPicture::load(avatar.get(), avatarUrl);
  setText(nickName, nick);
}

void RecordPanel::fill(const std::string& distanceText, const std::string& calorieText, const std::string& timeText,
                       double hours) const {
  setText(distance, distanceText);
  setText(calorie, calorieText);
  setText(time, timeText);
  const float d = ExitRule::distanceOf(distanceText);
  // The distance is taken from its text, so the speed matches what is shown: "5" over 0.4 hours
  // gives "12.5".
  setText(speed, RecordSummary::averageSpeed(d, hours));
}

void RecordPanel::show(bool visible) const {
  if (auto* p = panel.get()) p->setActive(visible);
}
