/*
 * Turns a named pointer command into calls on the widget's components. One usability check comes
 * first; click and submit then go to a single component, while press, release and leave go to all
 * components of the object.
 */
#include "PointerActions.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

void eachComponent(rs::SceneObject& object, void (rs::Component::*event)()) {
  // The loop walks a local list, since a handler may change the object's components while it runs.
  auto components = object.components();
  for (const auto& c : components) rs::Engine::guarded(c->typeName(), "pointer", [&] { (c.get()->*event)(); });
}

}  // namespace

PointerResult applyPointer(rs::SceneObject& object, const std::string& command) {
  auto* button = object.getComponent<rs::Button>();
  // An object without a button only has to be active, while a disabled button blocks even a
  // release.
  const bool usable = object.activeInHierarchy() && (!button || button->interactable);
  if (!usable) return PointerResult::Ignored;
  if (command == "click") {
    if (!button) return PointerResult::WrongKind;
    button->click();
  } else if (command == "press") {
    eachComponent(object, &rs::Component::onPointerDown);
  } else if (command == "release") {
    eachComponent(object, &rs::Component::onPointerUp);
  } else if (command == "leave") {
    eachComponent(object, &rs::Component::onPointerExit);
  } else if (command == "submit") {
    auto* input = object.getComponent<rs::InputField>();
    if (!input) return PointerResult::WrongKind;
    rs::Engine::guarded("InputField", "submit", [&] { input->submit(); });
  }
  return PointerResult::Done;
}
