// What the lobby's room events reach: the room buttons through the fan-out, the cards and the panel through the
// room panel controller, while the lobby scene is up.
#pragma once

#include "kits/rooms/LobbyRoomDriver.h"

class LobbyRoomLink : public LobbyRoomDriver {
 public:
  /// The link while the lobby's room panel controller lives; null otherwise.
  static LobbyRoomDriver* live();

  void changeBtnState(const nlohmann::json& room) override;
  void InstantiationPlayerSheet(const nlohmann::json& player) override;
  void showLobbyRoomPanel() override;
  int& currentRoomPlayerCount() override;
  void destroySheet(const std::string& socketId) override;
};
