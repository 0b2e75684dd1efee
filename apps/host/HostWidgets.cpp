/*
 * Finds widgets by name or by the end of their path, so that host code can read their texts and
 * click them without holding references into the scene.
 */
#include "HostWidgets.h"

#include "PointerActions.h"
#include "StateDump.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

// An active match wins at once; otherwise the first inactive one is returned, or null. The slash
// keeps matches to whole path parts: "Start" fits "Menu/Start" but not "Menu/Restart".
rs::SceneObject* widgetNamed(const std::string& name) {
  rs::SceneObject* found = nullptr;
  for (rs::Widget* widget : allWidgets()) {
    const std::string path = widgetPath(*widget);
    const bool match = widget->object().name() == name ||
                       (path.size() > name.size() && path.ends_with("/" + name));
    if (!match) continue;
    if (widget->object().activeInHierarchy()) return &widget->object();
    if (!found) found = &widget->object();
  }
  return found;
}

std::string textOf(const std::string& name) {
  const rs::SceneObject* object = widgetNamed(name);
  const auto* text = object ? object->getComponent<rs::Text>() : nullptr;
  return text ? text->text : std::string();
}

bool clickButton(const std::string& name) {
  rs::SceneObject* object = widgetNamed(name);
  return object && applyPointer(*object, "click") == PointerResult::Done;
}
