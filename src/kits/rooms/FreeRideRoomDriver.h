// What the free ride driver of a room scene offers the room events: the controller hands it remote riders as
// they arrive, move and leave. The free ride activity implements it and registers a lookup of its live driver
// with RaceSocketCtrl::setFreeRideDriver.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class FreeRideRoomDriver {
 public:
  virtual ~FreeRideRoomDriver() = default;

  /// Starts the ride once the server has given the user's socket id ("mySocketId").
  virtual void gameModelStart() = 0;
  /// The socket ids of the remote riders known in this visit; the controller adds an id before the rider is made.
  virtual std::vector<std::string>& PlayerSocketId() = 0;
  /// Riders of the room made and not yet destroyed, computer riders included; a driver that makes none has none.
  virtual std::size_t roomRiderCount() { return 0; }
  /// Makes a remote rider and its rank entry from a rider object ("otherInRoomModel_0", a list entry).
  virtual void InstantiationRealPlayer(const nlohmann::json& data) = 0;
  /// A known rider takes the speed of a list entry (the riders under the remote riders' box).
  virtual void changeNetPlayerPosition(const nlohmann::json& data) = 0;
  /// A known rider's rank entry takes the distance of a list entry.
  virtual void changePlayerPanelInfo(const nlohmann::json& data) = 0;
  /// Destroys every child of the remote riders' box whose rider control has `socketId`.
  virtual void destroyRealPlayer(const std::string& socketId) = 0;
  /// Removes the rank entry of `socketId`.
  virtual void destroyPlayer(const std::string& socketId) = 0;
  /// Shows a notice about the room connection (it dropped, it is back, it is given up) on the HUD.
  virtual void showRoomNotice(const std::string& text) { (void)text; }
};
