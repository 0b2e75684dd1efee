/*
 * Turns the distance text into a title through ExitRule, then switches the dialog on; a title or
 * dialog that is gone is skipped on its own.
 */
#include "kits/workout/ExitDialog.h"

#include "kits/workout/ExitRule.h"
#include "platform/ui/Widgets.h"

void ExitDialog::show(const std::string& distanceText) const {
  const float d = ExitRule::distanceOf(distanceText);
  if (auto* t = title.get()) t->text = ExitRule::dialogTitle(d);
  if (auto* dialog = toast.get()) dialog->setActive(true);
}

void ExitDialog::hide() const {
  if (auto* dialog = toast.get()) dialog->setActive(false);
}
