#include "kits/scenekit/CountdownText.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Widgets.h"

namespace {
// Longer than any frame: an update missing for this long means the display was hidden in between.
constexpr double kHiddenGap = 0.5;
}  // namespace

const std::vector<rs::Operation<CountdownText>>& CountdownText::operations() {
  static const std::vector<rs::Operation<CountdownText>> table;
  return table;
}

void CountdownText::update() {
  const double now = rs::Time::time();
  if (lastSeen_ < 0.0 || now - lastSeen_ > kHiddenGap) shownAt_ = now;
  lastSeen_ = now;
  if (steps.empty() || !(stepSeconds > 0.0)) return;
  const double step = std::floor((now - shownAt_) / stepSeconds);
  const auto index = static_cast<std::size_t>(std::clamp(step, 0.0, static_cast<double>(steps.size() - 1)));
  if (auto* text = object().getComponent<rs::Text>()) text->text = steps[index];
}
