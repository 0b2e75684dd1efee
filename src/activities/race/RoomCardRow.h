// The row of player cards in the lobby's room panel: every frame it lays the cards that are still there side by
// side in arrival order, centred, each as wide as the row allows (at most its full width), so five or more fit
// and a card that leaves leaves no gap.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class RoomCardRow : public rs::Behaviour<RoomCardRow> {
 public:
  static constexpr const char* kTypeName = "RoomCardRow";
  static const std::vector<rs::Operation<RoomCardRow>>& operations();

  /// Room between two cards, and the widest a card's picture and name may be, canvas units.
  static constexpr float kGap = 20.0f;
  static constexpr float kAvatarSide = 180.0f;
  static constexpr int kNameSize = 32;

  void lateUpdate() override;
  /// Lays the cards out now.
  void arrange();
};
