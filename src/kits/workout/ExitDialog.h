// The exit dialog every HUD shows before a workout ends: its title says whether the record will be kept.
#pragma once

#include <string>

#include "platform/core/SceneObject.h"

namespace rs {
class Text;
}

struct ExitDialog {
  /// The dialog ("exitGameToast") and its title ("toastTitle").
  rs::ObjectRef toast;
  rs::ComponentRef<rs::Text> title;

  /// Sets the title by the 0.5 rule for the shown distance text and shows the dialog. A text that is not a number
  /// throws FormatError before anything changes.
  void show(const std::string& distanceText) const;
  void hide() const;
};
