// The room picker of the lobby: four numbered free ride rooms with their crowd labels, the race sign-up control and
// the race's timetable panels.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

class LobbyCtrl : public rs::Behaviour<LobbyCtrl> {
 public:
  static constexpr const char* kTypeName = "LobbyCtrl";
  static const std::vector<rs::Operation<LobbyCtrl>>& operations();

  static constexpr const char* kCrowdedTip = "房间拥挤，请使用其他房间";
  static constexpr const char* kFullLabel = "爆满";
  static constexpr const char* kSmoothLabel = "流畅";
  /// Players above which a room entry refuses the user, and above which its label says it is full.
  static constexpr int kCrowdedAbove = 80;
  static constexpr int kFullAbove = 50;
  /// Seconds the crowding tip shows, a countdown figure stays, and "goToAPP" waits after closing.
  static constexpr double kTipSeconds = 2.0;
  static constexpr double kCutTextSeconds = 0.8;
  static constexpr double kLeaveSeconds = 0.5;

  /// The live picker; set when it starts.
  static inline rs::InstanceRef<LobbyCtrl> Instance;

  rs::ObjectRef ApplySignupBtn;
  rs::ObjectRef RegularTimePanel;
  rs::ObjectRef BeginRace;
  rs::ObjectRef WatchRace;
  rs::ObjectRef CutDownPanel;
  rs::ObjectRef LobbyTips;
  rs::ObjectRef Room1;
  rs::ObjectRef Room2;
  rs::ObjectRef Room3;
  rs::ObjectRef Room4;
  /// The countdown figure copied into CutDownPanel.
  rs::Template cutText;
  int Room1Players = 0;
  int Room2Players = 0;
  int Room3Players = 0;
  int Room4Players = 0;

  void awake() override;
  void start() override;

  /// Room entry `i` (1 to 4, "room1" … "room4"): becomes the free ride room; a crowded room shows the tip for 2 s
  /// instead of opening the free ride. Any other `i` does nothing.
  void JoinHome(int i);
  /// Opens the free ride ("AppLoading").
  void goToFreeMotion();
  /// Closes the connection, then waits 0.5 s; nothing follows.
  void goToAPP();
  /// Signs the user up for the race ("enteredTheCompetition").
  void eventRegistration();
  /// The sign-up button after signing up: disabled, half transparent, with the text `s`.
  void changeRegistBtnStatuse(const std::string& s);
  void raceRoomIsClose();
  void raceRoomIsReady();

  // Fed by no room event: the host or a later server event may call them with their JSON objects.
  /// {"room1" … "room4"}: player counts of the four rooms and their crowd labels.
  void changeLobbyTips(const nlohmann::json& data);
  /// {"raceInfoText"}: the race notice.
  void changeLobbyRaceInfo(const nlohmann::json& data);
  /// {"roomOpend", "gameIsStart", "apply"}: which of the timetable, sign-up and watch panels shows.
  void changeRaceBtnStatuse(const nlohmann::json& data);
  /// {"time"}: one countdown figure, or at 0 and below the end of the countdown.
  void instantiateCutText(const nlohmann::json& data);

  /// The race notice last given.
  std::string raceInfoText;

 private:
  rs::Routine showTip(std::string text);
  rs::Routine leaveAfterClosing();
  rs::Routine removeAfter(rs::ObjectRef figure, double seconds);
  rs::ObjectRef* roomEntry(int i);
  int* roomPlayers(int i);
};
