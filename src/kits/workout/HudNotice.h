// A HUD notice: a panel with one text, shown for two seconds.
#pragma once

#include <string>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace rs {
class Text;
}  // namespace rs

class HudNotice {
 public:
  /// Seconds of clock time a notice stays up.
  static constexpr double kSeconds = 2.0;

  /// Shows `panel` with `text` in `content`, and 2 s later hides the panel and clears the text. The wait runs as a
  /// step routine of `owner` and ends with it. Notices shown while one is up run alongside it: the first to end
  /// hides the panel. Either widget may be missing (or go before the end); what is there is still handled.
  static rs::RoutineId show(rs::Component& owner, const rs::ObjectRef& panel, const rs::ComponentRef<rs::Text>& content,
                           const std::string& text);
};
