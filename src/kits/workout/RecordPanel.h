// The record panel every HUD ends a kept workout with: the user, the time, the distance, the calories and the
// average speed.
#pragma once

#include <string>

#include "platform/core/SceneObject.h"

namespace rs {
class RawImage;
class Text;
}  // namespace rs

struct RecordPanel {
  rs::ObjectRef panel;
  rs::ComponentRef<rs::Text> time;
  rs::ComponentRef<rs::Text> speed;
  rs::ComponentRef<rs::Text> calorie;
  rs::ComponentRef<rs::Text> distance;
  rs::ComponentRef<rs::Text> nickName;
  rs::ComponentRef<rs::RawImage> avatar;
  /// The panel's unit labels, which follow the readings' unit flag.
  rs::ComponentRef<rs::Text> speedUnit;
  rs::ComponentRef<rs::Text> distanceUnit;

  /// Shows the user's nickname and loads the picture at `avatarUrl` (in its small size) into the avatar.
  void showUser(const std::string& nick, const std::string& avatarUrl) const;
  /// Copies the shown distance, calorie and time texts, then the average speed of the distance over `hours`.
  /// A distance that is not a number throws FormatError after the texts are copied.
  void fill(const std::string& distanceText, const std::string& calorieText, const std::string& timeText,
            double hours) const;
  void show(bool visible = true) const;
};
