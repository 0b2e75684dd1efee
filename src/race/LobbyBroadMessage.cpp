/*
 * Routes lobby messages to the room buttons and sheet cards found beneath two scene objects. The
 * operations table ties each message name to a method and parses JSON for the one that wants it.
 * Both methods log a standard exception thrown while they work instead of passing it on.
 */
#include "race/LobbyBroadMessage.h"

#include <exception>

#include "platform/Log.h"
#include "platform/Time.h"
#include "race/lobbyRoomItem.h"
#include "race/sheetItem.h"

const std::vector<rs::Operation<LobbyBroadMessage>>& LobbyBroadMessage::operations() {
  static const std::vector<rs::Operation<LobbyBroadMessage>> table = {
      {"changeBtnState",
       [](LobbyBroadMessage& m, const std::string& data) { m.changeBtnState(nlohmann::json::parse(data)); }},
      {"destroySheet", [](LobbyBroadMessage& m, const std::string& id) { m.destroySheet(id); }},
  };
  return table;
}

void LobbyBroadMessage::awake() { Instance.publish(this); }

void LobbyBroadMessage::changeBtnState(const nlohmann::json& data) {
  try {
    for (lobbyRoomItem* button : roomButtons())
      if (!button->isDestroyed()) button->changeBtnColor(data);
  } catch (const std::exception& e) {
    rs::Log::exception(e.what());
  }
}

void LobbyBroadMessage::destroySheet(const std::string& id) {
  try {
    const rs::SceneObject* sheet = RoomSheet.get();
    if (!sheet) return;
    std::vector<sheetItem*> cards;
    sheet->getComponentsInChildren(cards);
    for (sheetItem* card : cards) card->destroyMyself(id);
  } catch (const std::exception& e) {
    rs::Log::exception(e.what());
  }
}

// Gathers the buttons at most once per frame, so several messages in one frame share one walk of
// the tree. A button destroyed later in that frame can still be listed, hence the isDestroyed test
// in changeBtnState.
const std::vector<lobbyRoomItem*>& LobbyBroadMessage::roomButtons() {
  const long frame = rs::Time::frameCount();
  if (frame == buttonsFrame_) return buttons_;
  buttonsFrame_ = frame;
  buttons_.clear();
  const rs::SceneObject* content = RoomContent.get();
  if (!content) return buttons_;
  content->getComponentsInChildren(buttons_);
  return buttons_;
}
