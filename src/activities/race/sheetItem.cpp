#include "activities/race/sheetItem.h"

#include <cmath>

#include "activities/race/pkControlCamera.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "platform/core/Time.h"

const std::vector<rs::Operation<sheetItem>>& sheetItem::operations() {
  static const std::vector<rs::Operation<sheetItem>> table = {
      {"destroyMyself", [](sheetItem& s, const std::string& id) { s.destroyMyself(id); }},
  };
  return table;
}

void sheetItem::fixedUpdate() {
  // Single precision, as the rhythm was tuned: 300 steps of 0.02 s add up to 5.999995 s, just past the mark.
  totalTime += static_cast<float>(rs::Time::fixedDeltaTime());
  if (!isFirstCard()) return;
  if (std::fmod(totalTime, kRhythm) <= kSendAfter) return;
  totalTime = 0.0f;
  const pkControlCamera* room = pkControlCamera::Instance.get();
  const int cards = room ? room->currentRoomPlayerCount : 0;
  RaceSocketCtrl::instance().send(cards < kFullRoom ? RoomPayloads::giveOnePerson() : RoomPayloads::goPkScene());
}

void sheetItem::destroyMyself(const std::string& id) {
  if (id == socketId) remove();
}

void sheetItem::remove() {
  removed_ = true;
  object().destroy();
}

bool sheetItem::isFirstCard() const {
  const rs::SceneObject* list = object().parent();
  if (!list) return true;
  // A card removed in this frame is still in the list until the frame ends; it no longer keeps the rhythm.
  if (removed_) return false;
  for (const auto& child : list->children()) {
    if (child.get() == &object()) return true;
    const sheetItem* card = child->getComponent<sheetItem>();
    if (card && !card->removed() && !child->isDestroyed()) return false;
  }
  return false;
}
