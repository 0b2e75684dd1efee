// One race room's button in the lobby: it follows the room's state from the server (players, whether it admits
// newcomers) and asks the server to let the user in when pressed.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"

class lobbyRoomItem : public rs::Behaviour<lobbyRoomItem> {
 public:
  static constexpr const char* kTypeName = "lobbyRoomItem";
  static const std::vector<rs::Operation<lobbyRoomItem>>& operations();

  static constexpr const char* kOpenLabel = "加入";
  static constexpr const char* kRacingLabel = "比赛中";
  /// Colour of the button of a room that admits newcomers, (12, 83, 229) of 255.
  static constexpr glm::vec4 kOpenColour{12.0f / 255.0f, 83.0f / 255.0f, 229.0f / 255.0f, 1.0f};
  static constexpr glm::vec4 kRacingColour{0.5f, 0.5f, 0.5f, 1.0f};

  /// The room button started last (nothing else reads it).
  static inline rs::InstanceRef<lobbyRoomItem> Instance;

  /// The server's name of the room (scene content).
  std::string roomName;
  /// Players in the room as last reported.
  int roomCount = 0;
  /// Whether the room admitted newcomers as last reported.
  bool canJoin = true;

  void start() override;

  /// Applies one room state {"roomName", "playerCount", "isAllowIn"} when it names this button's room: the count,
  /// and the label and colour of "Button" and "Button/Text". A state that cannot be read is ignored silently.
  void changeBtnColor(const nlohmann::json& data);
  /// The press: the room becomes `ConfigP.pkRoomName` and "isCanjoinRoom" goes to the server, whatever the room's
  /// last state; the server's "pkCanJoin" decides.
  void isCanjoinRoom();
};
