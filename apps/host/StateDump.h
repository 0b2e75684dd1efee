// The state a script can read: active scene, shared state, widgets and watched objects, as JSON.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rs {
class Widget;
}

/// The dump of the module as it is now.
nlohmann::ordered_json dumpState();
/// Every widget of the active scene and of persistent objects, in scene-tree order.
std::vector<rs::Widget*> allWidgets();
/// The path of an object from its scene root, names joined with "/".
std::string widgetPath(const rs::Widget& widget);
