/*
 * Receives lobby messages by operation name and passes them on to objects in the scene. A room
 * state finds its buttons through a multimap keyed by room name, which is filled on demand from
 * the tree under RoomContent, while a leaver's id goes to the cards looked up afresh under
 * RoomSheet. Until those two references are set, the calls find nobody to tell.
 */
#include "activities/race/LobbyBroadMessage.h"

#include <exception>
#include <tuple>

#include "activities/race/lobbyRoomItem.h"
#include "activities/race/sheetItem.h"
#include "kits/rooms/RoomFields.h"
#include "platform/core/Log.h"

const std::vector<rs::Operation<LobbyBroadMessage>>& LobbyBroadMessage::operations() {
  static const std::vector<rs::Operation<LobbyBroadMessage>> table = {
      {"changeBtnState",
       [](LobbyBroadMessage& m, const std::string& data) { m.changeBtnState(nlohmann::json::parse(data)); }},
      {"destroySheet", [](LobbyBroadMessage& m, const std::string& id) { m.destroySheet(id); }},
  };
  return table;
}

void LobbyBroadMessage::awake() { Instance.publish(this); }

// Every button gets the state, and only the buttons of the room it names act on it: those are the ones handed it.
void LobbyBroadMessage::changeBtnState(const nlohmann::json& data) {
  try {
    if (!data.is_object() || !data.contains("roomName")) return;
    const std::string room = RoomFields::text(data, "roomName");
    auto [first, last] = roomButtons().equal_range(room);
    // One dead reference in the range marks the map as stale. Gathering again clears the map and
    // invalidates both iterators, so the range is taken anew and this loop stops at once instead
    // of stepping an old iterator.
    for (auto it = first; it != last; ++it) {
      if (it->second) continue;
      gathered_ = false;  // a button went: gather them again
      std::tie(first, last) = roomButtons().equal_range(room);
      break;
    }
    for (auto it = first; it != last; ++it)
      if (lobbyRoomItem* button = it->second.get()) button->changeBtnColor(data);
  } catch (const std::exception&) {
    // A room name that is no text names no button.
  }
}

void LobbyBroadMessage::destroySheet(const std::string& id) {
  try {
    const rs::SceneObject* sheet = RoomSheet.get();
    if (!sheet) return;
    // The cards are collected before the first one is told, so a card that goes away does not
    // disturb a walk of the tree.
    std::vector<sheetItem*> cards;
    sheet->getComponentsInChildren(cards);
    for (sheetItem* card : cards) card->destroyMyself(id);
  } catch (const std::exception& e) {
    rs::Log::exception(e.what());
  }
}

const std::unordered_multimap<std::string, rs::ComponentRef<lobbyRoomItem>>& LobbyBroadMessage::roomButtons() {
  const rs::SceneObject* content = RoomContent.get();
  const std::size_t children = content ? content->childCount() : 0;
  if (gathered_ && children == gatheredChildren_) return buttons_;
  gathered_ = true;
  gatheredChildren_ = children;
  buttons_.clear();
  // Without a room list the empty map counts as gathered for 0 children, so lookups find nothing
  // until the child count differs from 0.
  if (!content) return buttons_;
  std::vector<lobbyRoomItem*> found;
  content->getComponentsInChildren(found);
  for (lobbyRoomItem* button : found) buttons_.emplace(button->roomName, rs::ComponentRef<lobbyRoomItem>(button));
  return buttons_;
}
