#include "activities/race/lobbyRoomItem.h"

#include <exception>

#include "bridge/ConfigP.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/rooms/RoomFields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

const std::vector<rs::Operation<lobbyRoomItem>>& lobbyRoomItem::operations() {
  static const std::vector<rs::Operation<lobbyRoomItem>> table = {
      {"changeBtnColor",
       [](lobbyRoomItem& b, const std::string& data) {
         b.changeBtnColor(nlohmann::json::parse(data, nullptr, false));
       }},
      {"isCanjoinRoom", [](lobbyRoomItem& b, const std::string&) { b.isCanjoinRoom(); }},
  };
  return table;
}

void lobbyRoomItem::start() { Instance.publish(this); }

void lobbyRoomItem::changeBtnColor(const nlohmann::json& data) {
  try {
    // Most states name another room: the name is compared before anything else is read.
    if (!data.is_object()) return;
    const auto name = data.find("roomName");
    if (name == data.end()) return;
    if (name->is_string() ? name->get_ref<const std::string&>() != roomName
                          : RoomFields::text(data, "roomName") != roomName)
      return;
    const int count = RoomFields::integer(data, "playerCount");
    const bool allowIn = RoomFields::flag(data, "isAllowIn");
    roomCount = count;
    canJoin = allowIn;
    rs::SceneObject* button = object().findChild("Button");
    rs::SceneObject* label = object().findChild("Button/Text");
    if (auto* image = button ? button->getComponent<rs::Image>() : nullptr)
      image->color = allowIn ? kOpenColour : kRacingColour;
    if (auto* text = label ? label->getComponent<rs::Text>() : nullptr)
      text->text = allowIn ? kOpenLabel : kRacingLabel;
  } catch (const std::exception&) {
    // A room state the button cannot read leaves it as it was.
  }
}

void lobbyRoomItem::isCanjoinRoom() {
  ConfigP::pkRoomName = roomName;
  RaceSocketCtrl::instance().send(RoomPayloads::isCanjoinRoom(roomName));
}
