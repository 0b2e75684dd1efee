// The host's view of the module's widgets: find one by name, read its text.
#pragma once

#include <string>

namespace rs {
class SceneObject;
}

/// The widget object called `name` (or whose path ends in "/name"), the active one when several match; null when
/// none.
rs::SceneObject* widgetNamed(const std::string& name);
/// The text of the text widget `name`; empty when there is none.
std::string textOf(const std::string& name);
/// The user's click on the button `name`; false (nothing clicked) when there is none, or it is hidden or disabled.
bool clickButton(const std::string& name);
