// What the head-to-head race driver offers the room events: its riders, the ready check, the start and the relayed
// speeds. The race activity implements it and registers a lookup of its live driver with
// RaceSocketCtrl::setRaceDriver.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

class RaceRoomDriver {
 public:
  virtual ~RaceRoomDriver() = default;

  /// Makes a race rider from {"socketId", "isNpc", "nickName", "accountId", "avatar"}.
  virtual void InstantiationPlayer(const nlohmann::json& member) = 0;
  /// Takes one element {"isReady"} of a ready answer of `playerCount` elements.
  virtual void obtainPlayerReadyState(const nlohmann::json& state, int playerCount) = 0;
  /// Starts the countdown ("gameBegin").
  virtual void playCutDownAndBeginGame() = 0;
  /// Passes a relayed speed {"socketId", "speed", ...} to every race rider.
  virtual void changeNpcSpeed(const nlohmann::json& speed) = 0;
  /// Removes the rider of `socketId`, who left the race.
  virtual void destroyWhoLeave(const std::string& socketId) = 0;
  /// Shows a notice about the room connection (it dropped, it is back, it is given up) on the HUD.
  virtual void showRoomNotice(const std::string& text) { (void)text; }
};
