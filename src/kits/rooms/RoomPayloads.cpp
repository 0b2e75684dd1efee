/*
 * Builds the outgoing room messages as flat objects whose values are all texts, numbers included.
 * Builders list their pairs in sending order and pass them to message(), directly or through
 * raceRoom(). Identity comes from two places: the free ride events read socket id and room from
 * RaceConfig, the race events read theirs from ConfigP. The values are copied when a builder runs,
 * so that state must be set before the call and later changes don't reach a message already built.
 */
#include "kits/rooms/RoomPayloads.h"

#include <initializer_list>
#include <utility>

#include "bridge/ConfigP.h"

namespace {

using Pair = std::pair<const char*, std::string>;

RoomMessage message(const char* event, std::initializer_list<Pair> fields) {
  // An ordered_json keeps insertion order, while a plain json object would sort its keys by name.
  RoomMessage out{event, nlohmann::ordered_json::object()};
  for (const auto& [key, value] : fields) out.payload[key] = value;
  return out;
}

// Shared by the race events that carry just the user's socket id and the open room.
RoomMessage raceRoom(const char* event) {
  return message(event, {{"socketId", ConfigP::socketId}, {"roomName", ConfigP::pkRoomName}});
}

}  // namespace

RoomMessage RoomPayloads::requstStart() { return message("requstStart", {{"nickName", ConfigP::nickName}}); }

RoomMessage RoomPayloads::otherInRoomModel_0(int playerPath) {
  // The caller supplies the path here, whereas sendPlayerTransform reads RaceConfig::coatsIndex
  // for the same key. The waypoint starts as the text "0".
  return message("otherInRoomModel_0", {{"currentPoint", "0"},
                                        {"playerPath", std::to_string(playerPath)},
                                        {"socketId", RaceConfig::socketId},
                                        {"nickName", ConfigP::nickName},
                                        {"avator", ConfigP::avatar},
                                        {"room", RaceConfig::roomName},
                                        {"watchType", ConfigP::watchType},
                                        {"gameModel", std::to_string(RaceConfig::GameModel)}});
}

RoomMessage RoomPayloads::sendPlayerTransform(int currentPoint, const std::string& speed,
                                              const std::string& distance) {
  // Speed and distance go out exactly as the caller formatted them; only the integers are
  // converted here.
  return message("sendPlayerTransform", {{"currentPoint", std::to_string(currentPoint)},
                                         {"speed", speed},
                                         {"playerPath", std::to_string(RaceConfig::coatsIndex)},
                                         {"distance", distance},
                                         {"room", RaceConfig::roomName},
                                         {"nickName", ConfigP::nickName},
                                         {"avator", ConfigP::avatar},
                                         {"gameModel", std::to_string(RaceConfig::GameModel)},
                                         {"watchType", ConfigP::watchType}});
}

RoomMessage RoomPayloads::raceChat(const std::string& text) {
  return message("raceChat", {{"socketId", RaceConfig::socketId},
                              {"nickName", ConfigP::nickName},
                              {"room", RaceConfig::roomName},
                              {"message", text}});
}

RoomMessage RoomPayloads::enteredTheCompetition() {
  return message("enteredTheCompetition", {{"accountId", ConfigP::accountId}});
}

RoomMessage RoomPayloads::isCanjoinRoom(const std::string& roomName) {
  // The room is the parameter, not ConfigP::pkRoomName, which the later room events read. The
  // picture's key is "avatar" here but "avator" in the free ride events; keys are wire names, so
  // keep each spelling.
  return message("isCanjoinRoom", {{"roomName", roomName},
                                   {"avatar", ConfigP::avatar},
                                   {"accountId", ConfigP::accountId},
                                   {"nickName", ConfigP::nickName}});
}

RoomMessage RoomPayloads::giveOnePerson() { return message("giveOnePerson", {{"roomName", ConfigP::pkRoomName}}); }

RoomMessage RoomPayloads::goPkScene() { return message("goPkScene", {{"roomName", ConfigP::pkRoomName}}); }

RoomMessage RoomPayloads::leaveTheRoom() { return message("leaveTheRoom", {{"roomName", ConfigP::pkRoomName}}); }

RoomMessage RoomPayloads::roomUsers() { return raceRoom("roomUsers"); }

RoomMessage RoomPayloads::obtainPKRoomPlayersInfo() { return raceRoom("obtainPKRoomPlayersInfo"); }

RoomMessage RoomPayloads::imReady() { return raceRoom("imReady"); }

RoomMessage RoomPayloads::PKBegin() { return raceRoom("PKBegin"); }

RoomMessage RoomPayloads::npcSpeed(const std::string& socketId, const std::string& accountId,
                                   const std::string& speed, bool isNpc) {
  // Socket and account id are parameters because the rider may be a computer one, while the room
  // is still the user's own.
  return message("npcSpeed", {{"socketId", socketId},
                              {"accountId", accountId},
                              {"speed", speed},
                              {"roomName", ConfigP::pkRoomName},
                              {"isNpc", isNpc ? "True" : "false"}});
}

RoomMessage RoomPayloads::rejoinFreeRide() {
  // Shares its event name with rejoinRace, but names the room under "room" and takes both ids from
  // RaceConfig.
  return message("rejoinRoom",
                 {{"socketId", RaceConfig::socketId}, {"room", RaceConfig::roomName}, {"nickName", ConfigP::nickName}});
}

RoomMessage RoomPayloads::rejoinRace() {
  // Uses "roomName" and the ConfigP ids, so ConfigP::socketId must still hold the id from before
  // the drop.
  return message("rejoinRoom",
                 {{"socketId", ConfigP::socketId}, {"roomName", ConfigP::pkRoomName}, {"nickName", ConfigP::nickName}});
}
