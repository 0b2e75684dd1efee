// What the race lobby offers the room events: room buttons, the open room's player cards and its panel. The race
// activity implements it and registers a lookup of its live lobby with RaceSocketCtrl::setLobbyDriver.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

class LobbyRoomDriver {
 public:
  virtual ~LobbyRoomDriver() = default;

  /// One room's state {"roomName", "playerCount", "isAllowIn"} for every room button.
  virtual void changeBtnState(const nlohmann::json& room) = 0;
  /// Adds a player card from {"nickName", "socketId", "accountId", "avatar"}.
  virtual void InstantiationPlayerSheet(const nlohmann::json& player) = 0;
  /// Shows the panel of the room the user was admitted to.
  virtual void showLobbyRoomPanel() = 0;
  /// The open room's card count, which a leaver lowers by one.
  virtual int& currentRoomPlayerCount() = 0;
  /// Removes the card of `socketId`.
  virtual void destroySheet(const std::string& socketId) = 0;
};
