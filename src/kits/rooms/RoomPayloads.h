// Every event the module sends to the room server, with its payload: a flat JSON object of texts whose keys are in
// the order the server expects. Each builder reads the shared state at the moment it is called; the values that
// only the sender knows are its parameters.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

/// One event to send: its name and its payload.
struct RoomMessage {
  std::string event;
  nlohmann::ordered_json payload;
};

class RoomPayloads {
 public:
  /// "requstStart" {"nickName"}: asks the free ride server for the user's socket id.
  static RoomMessage requstStart();
  /// "otherInRoomModel_0": the own free ride rider, once when it is made; `playerPath` is its path index 0..3.
  static RoomMessage otherInRoomModel_0(int playerPath);
  /// "sendPlayerTransform": the own rider's state; `currentPoint` is its path follower's waypoint index, `speed`
  /// and `distance` the HUD's texts. No "socketId": the server knows the sender.
  static RoomMessage sendPlayerTransform(int currentPoint, const std::string& speed, const std::string& distance);
  /// "raceChat": an accepted chat message of the user.
  static RoomMessage raceChat(const std::string& message);
  /// "enteredTheCompetition": race sign-up.
  static RoomMessage enteredTheCompetition();
  /// "isCanjoinRoom": asks to join race room `roomName` (the sender has set ConfigP::pkRoomName to it).
  static RoomMessage isCanjoinRoom(const std::string& roomName);
  /// "giveOnePerson": the open room asks for one more rider.
  static RoomMessage giveOnePerson();
  /// "goPkScene": the open room is full.
  static RoomMessage goPkScene();
  /// "leaveTheRoom": the user leaves the open room.
  static RoomMessage leaveTheRoom();
  /// "roomUsers": the race asks for its riders.
  static RoomMessage roomUsers();
  /// "obtainPKRoomPlayersInfo": the race asks for the riders' ready states.
  static RoomMessage obtainPKRoomPlayersInfo();
  /// "imReady": the user's race rider exists.
  static RoomMessage imReady();
  /// "PKBegin": the room owner's ready check passed.
  static RoomMessage PKBegin();
  /// "rejoinRoom" after a dropped connection: the free ride rider {"socketId", "room", "nickName"} asks to be
  /// itself again in its room.
  static RoomMessage rejoinFreeRide();
  /// "rejoinRoom" after a dropped connection: the race rider {"socketId", "roomName", "nickName"}.
  static RoomMessage rejoinRace();
  /// "npcSpeed": a race rider's speed text; "isNpc" is "True" for a computer rider and "false" for the user.
  static RoomMessage npcSpeed(const std::string& socketId, const std::string& accountId, const std::string& speed,
                              bool isNpc);
};
