// One player card of the open room in the lobby. The card at the head of the list keeps the room's rhythm: every
// 6 s of fixed steps it asks the server for one more rider while the room has fewer than five cards, and for the
// race once it has five.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace rs {
class RawImage;
class Text;
}  // namespace rs

class sheetItem : public rs::Behaviour<sheetItem> {
 public:
  static constexpr const char* kTypeName = "sheetItem";
  static const std::vector<rs::Operation<sheetItem>>& operations();

  /// Length of the rhythm, seconds; a send happens when the accumulated time modulo it passes kSendAfter.
  static constexpr float kRhythm = 6.0f;
  static constexpr float kSendAfter = 5.99f;
  /// Cards the room must hold before it asks for the race.
  static constexpr int kFullRoom = 5;
  /// Width of a card's place in the list, canvas units: cards stand side by side in arrival order.
  static constexpr float kCardWidth = 300.0f;

  rs::ComponentRef<rs::RawImage> avatar;
  rs::ComponentRef<rs::Text> nickName;
  std::string accountId;
  std::string socketId;
  /// Fixed-step time accumulated since the card was made, seconds.
  float totalTime = 0.0f;

  void fixedUpdate() override;
  /// Removes this card when it is the card of `id`.
  void destroyMyself(const std::string& id);
  /// Removes this card whoever it belongs to.
  void remove();
  /// Whether the card is on its way out (objects go at the end of the frame; until then the card counts no more).
  bool removed() const { return removed_; }

 private:
  /// Whether no live card comes before this one in its list.
  bool isFirstCard() const;
  bool removed_ = false;
};
