// Drivers that stand in for the free ride, the lobby and the race: each call the controller makes is written to
// one journal as "<operation>:<argument>", with the clock time it was made at.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "kits/rooms/FreeRideRoomDriver.h"
#include "kits/rooms/LobbyRoomDriver.h"
#include "kits/rooms/RaceRoomDriver.h"
#include "platform/core/Time.h"

namespace rs::test {

struct DriverCall {
  double time;
  std::string call;
};

class DriverJournal {
 public:
  void note(std::string call) { calls_.push_back({Time::time(), std::move(call)}); }
  void note(const std::string& operation, const nlohmann::json& data) { note(operation + ":" + data.dump()); }
  const std::vector<DriverCall>& calls() const { return calls_; }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& c : calls_) out.push_back(c.call);
    return out;
  }
  /// The calls that start with `prefix`.
  std::vector<DriverCall> starting(const std::string& prefix) const {
    std::vector<DriverCall> out;
    for (const auto& c : calls_)
      if (c.call.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
  void clear() { calls_.clear(); }

 private:
  std::vector<DriverCall> calls_;
};

class FakeFreeRide : public FreeRideRoomDriver {
 public:
  explicit FakeFreeRide(DriverJournal& journal) : journal_(journal) {}
  void gameModelStart() override { journal_.note("gameModelStart"); }
  std::vector<std::string>& PlayerSocketId() override { return ids; }
  std::size_t roomRiderCount() override { return riders; }
  void InstantiationRealPlayer(const nlohmann::json& data) override {
    journal_.note("InstantiationRealPlayer", data);
    ++riders;
  }
  void changeNetPlayerPosition(const nlohmann::json& data) override { journal_.note("changeNetPlayerPosition", data); }
  void changePlayerPanelInfo(const nlohmann::json& data) override { journal_.note("changePlayerPanelInfo", data); }
  void destroyRealPlayer(const std::string& socketId) override { journal_.note("destroyRealPlayer:" + socketId); }
  void destroyPlayer(const std::string& socketId) override { journal_.note("destroyPlayer:" + socketId); }

  std::vector<std::string> ids;
  /// The riders made; a test sets it to fill the room.
  std::size_t riders = 0;

 private:
  DriverJournal& journal_;
};

class FakeLobby : public LobbyRoomDriver {
 public:
  explicit FakeLobby(DriverJournal& journal) : journal_(journal) {}
  void changeBtnState(const nlohmann::json& room) override { journal_.note("changeBtnState", room); }
  void InstantiationPlayerSheet(const nlohmann::json& player) override {
    journal_.note("InstantiationPlayerSheet", player);
  }
  void showLobbyRoomPanel() override { journal_.note("showLobbyRoomPanel"); }
  int& currentRoomPlayerCount() override { return count; }
  void destroySheet(const std::string& socketId) override { journal_.note("destroySheet:" + socketId); }

  int count = 0;

 private:
  DriverJournal& journal_;
};

class FakeRace : public RaceRoomDriver {
 public:
  explicit FakeRace(DriverJournal& journal) : journal_(journal) {}
  void InstantiationPlayer(const nlohmann::json& member) override { journal_.note("InstantiationPlayer", member); }
  void obtainPlayerReadyState(const nlohmann::json& state, int playerCount) override {
    journal_.note("obtainPlayerReadyState:" + state.dump() + "," + std::to_string(playerCount));
  }
  void playCutDownAndBeginGame() override { journal_.note("playCutDownAndBeginGame"); }
  void changeNpcSpeed(const nlohmann::json& speed) override { journal_.note("changeNpcSpeed", speed); }
  void destroyWhoLeave(const std::string& socketId) override { journal_.note("destroyWhoLeave:" + socketId); }

 private:
  DriverJournal& journal_;
};

}  // namespace rs::test
