#include "activities/race/RoomCardRow.h"

#include <algorithm>

#include "activities/race/sheetItem.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

/// The cards still in the room, in arrival order.
std::vector<sheetItem*> cardsOf(rs::SceneObject& row) {
  std::vector<sheetItem*> cards;
  for (const auto& child : row.children()) {
    auto* card = child->getComponent<sheetItem>();
    if (card && !card->removed() && !child->isDestroyed()) cards.push_back(card);
  }
  return cards;
}

}  // namespace

const std::vector<rs::Operation<RoomCardRow>>& RoomCardRow::operations() {
  static const std::vector<rs::Operation<RoomCardRow>> table;
  return table;
}

void RoomCardRow::lateUpdate() { arrange(); }

void RoomCardRow::arrange() {
  const std::vector<sheetItem*> cards = cardsOf(object());
  if (cards.empty()) return;
  const auto* area = object().getComponent<rs::Widget>();
  const float width = area ? area->rect.sizeDelta.x : sheetItem::kCardWidth * static_cast<float>(cards.size());
  const float pitch = std::min(sheetItem::kCardWidth, width / static_cast<float>(cards.size()));
  const float start = (width - pitch * static_cast<float>(cards.size())) * 0.5f;
  const float shrink = pitch / sheetItem::kCardWidth;
  for (std::size_t k = 0; k < cards.size(); ++k) {
    sheetItem& card = *cards[k];
    if (auto* frame = card.object().getComponent<rs::Image>()) {
      frame->rect.anchoredPosition.x = start + pitch * static_cast<float>(k) + kGap * 0.5f;
      frame->rect.sizeDelta.x = pitch - kGap;
    }
    if (rs::RawImage* avatar = card.avatar.get()) {
      const float side = std::min(kAvatarSide, pitch - kGap * 3.0f);
      avatar->rect.sizeDelta = {side, side};
    }
    if (rs::Text* name = card.nickName.get()) {
      name->rect.sizeDelta.x = pitch - kGap * 2.0f;
      name->fontSize = std::max(18, static_cast<int>(static_cast<float>(kNameSize) * std::min(1.0f, shrink)));
    }
  }
}
