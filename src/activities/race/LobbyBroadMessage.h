// The lobby's fan-out: hands each room state to every room button and each leaver to every player card.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"

class lobbyRoomItem;

class LobbyBroadMessage : public rs::Behaviour<LobbyBroadMessage> {
 public:
  static constexpr const char* kTypeName = "LobbyBroadMessage";
  static const std::vector<rs::Operation<LobbyBroadMessage>>& operations();

  /// The live fan-out; set when the scene starts.
  static inline rs::InstanceRef<LobbyBroadMessage> Instance;

  /// The room list (parent of the room buttons) and the card list.
  rs::ObjectRef RoomContent;
  rs::ObjectRef RoomSheet;

  void awake() override;

  /// Passes one room state to every room button under RoomContent (`lobbyRoomItem::changeBtnColor`); objects that
  /// are no room button ignore it. A failure is logged.
  void changeBtnState(const nlohmann::json& data);
  /// Tells every card under RoomSheet that the player `id` left (`sheetItem::destroyMyself`). A failure is logged.
  void destroySheet(const std::string& id);

 private:
  /// The room buttons under RoomContent by their room: a room list of a hundred rooms reaches the buttons of each
  /// room without walking the tree or comparing every name each time. Gathered again when RoomContent's children
  /// change in number or a gathered button is gone.
  const std::unordered_multimap<std::string, rs::ComponentRef<lobbyRoomItem>>& roomButtons();

  std::unordered_multimap<std::string, rs::ComponentRef<lobbyRoomItem>> buttons_;
  std::size_t gatheredChildren_ = 0;
  bool gathered_ = false;
};
