// The user's pointer on a widget, as the host script and the live window give it: click, press, release, leave.
#pragma once

#include <string>

namespace rs {
class SceneObject;
}

enum class PointerResult {
  Done,
  /// The widget is hidden or cannot be used now: nothing happened.
  Ignored,
  /// "click" on something that is no button, "submit" on something that is no text input.
  WrongKind,
};

/// Runs pointer `command` ("click", "press", "release", "leave", "submit") on the widget object `object`. A failure
/// inside the widget's handlers is logged and ends that handler only.
PointerResult applyPointer(rs::SceneObject& object, const std::string& command);
