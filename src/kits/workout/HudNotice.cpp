/*
 * Puts up a notice and takes it down again from a delayed routine, which looks both widgets up
 * afresh after the wait.
 */
#include "kits/workout/HudNotice.h"

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

// The references are taken by value: the coroutine outlives the call that starts it, so reference
// parameters could dangle.
rs::Routine hideLater(rs::ObjectRef panel, rs::ComponentRef<rs::Text> content) {
  co_await rs::waitSeconds(HudNotice::kSeconds);
  if (auto* p = panel.get()) p->setActive(false);
  if (auto* c = content.get()) c->text.clear();
}

}  // namespace

rs::RoutineId HudNotice::show(rs::Component& owner, const rs::ObjectRef& panel,
                              const rs::ComponentRef<rs::Text>& content, const std::string& text) {
  if (auto* p = panel.get()) p->setActive(true);
  if (auto* c = content.get()) c->text = text;
  return owner.startRoutine(hideLater(panel, content));
}
