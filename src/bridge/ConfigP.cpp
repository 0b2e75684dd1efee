/*
 * Holds run-wide settings as static fields, puts them back to their defaults, lists them as name
 * and text pairs, and builds the upload form of a workout. The text fields start empty, so the
 * reset() methods must run before their defaults can be read. An upload takes the account from
 * ConfigP, combines it with the record into a form and hands that to SportDataUploader.
 */
#include "bridge/ConfigP.h"

#include "bridge/NameLists.h"
#include "bridge/SportDataUploader.h"
#include "bridge/TextFormat.h"

void ConfigP::reset() {
  accountId = "12333";
  socketId = "5666s";
  pkRoomName = "5666s";
  nickName = "兑换成功v";
  token = "0000";
  watchType = "1";
  miTransformation = 0.621f;
  isVRModel = false;
  loadSceneName = "Lobby";
  deviceType = "bike";
  propPlayerIndex = 1;
  propSceneIndex = 1;
  ARSceneType = "3";
  localVideo = "32222";
  avatar = "https://img.ridescene.example/avatar/default.jpg";
}

std::vector<std::pair<std::string, std::string>> ConfigP::fields() {
  return {{"ConfigP.accountId", accountId},
          {"ConfigP.socketId", socketId},
          {"ConfigP.pkRoomName", pkRoomName},
          {"ConfigP.nickName", nickName},
          {"ConfigP.watchType", watchType},
          {"ConfigP.miTransformation", formatFloat(miTransformation)},
          {"ConfigP.isVRModel", isVRModel ? "true" : "false"},
          {"ConfigP.loadSceneName", loadSceneName},
          {"ConfigP.deviceType", deviceType},
          {"ConfigP.propPlayerIndex", std::to_string(propPlayerIndex)},
          {"ConfigP.propSceneIndex", std::to_string(propSceneIndex)},
          {"ConfigP.ARSceneType", ARSceneType},
          {"ConfigP.localVideo", localVideo},
          {"ConfigP.avatar", avatar}};
}

// The object holds its own two vectors, so taking a name out of one object's pool leaves other
// objects' pools full.
ConfigP::ConfigP() : NetNPCNames(netNpcNames()), NetNPCAvatar(netNpcAvatars()) {}

// RaceConfig.socketId is a separate field from ConfigP.socketId; resetting one class does not
// touch the other.
void RaceConfig::reset() {
  socketId = "123";
  roomName.clear();
  coatsIndex = 0;
  RaceModel = 0;
  GameModel = 0;
  raceIsStart = true;
}

std::vector<std::pair<std::string, std::string>> RaceConfig::fields() {
  return {{"RaceConfig.socketId", socketId},
          {"RaceConfig.roomName", roomName},
          {"RaceConfig.coatsIndex", std::to_string(coatsIndex)},
          {"RaceConfig.RaceModel", std::to_string(RaceModel)},
          {"RaceConfig.GameModel", std::to_string(GameModel)},
          {"RaceConfig.raceIsStart", raceIsStart ? "true" : "false"}};
}

// The endpoint is stored rather than computed on reading, so assigning baseUrl directly would
// leave it on the old root. The join adds its own slash: a url ending in "/" gives
// "//saveUserSportData".
void Config::setBaseUrl(const std::string& url) {
  baseUrl = url;
  saveUserSportData = baseUrl + "/saveUserSportData";
}

void Config::reset() {
  coefficientOfSpeed = 0.45f;
  // Goes through the setter so that the endpoint returns to the default root as well.
  setBaseUrl(kDefaultBaseUrl);
}

std::vector<std::pair<std::string, std::string>> Config::fields() {
  return {{"Config.coefficientOfSpeed", formatFloat(coefficientOfSpeed)},
          {"Config.baseUrl", baseUrl},
          {"Config.saveUserSportData", saveUserSportData}};
}

// The account is read at the moment of the call, so a later change of user does not alter a form
// already built.
void Config::postSportData(const SportRecord& r, std::int64_t endsCheckpoint) {
  SportDataUploader::submit(sportForm(r, ConfigP::accountId), endsCheckpoint);
}

std::vector<std::pair<std::string, std::string>> Config::sportForm(const SportRecord& r, const std::string& accountId) {
  // The wire order: "sumDuration" comes before "sumCalorie" although the record runs the other way.
  SportDataUploader::Form form = {{"accountId", accountId},         {"startTime", r.startTime},
                                  {"sumMileage", r.sumMileage},     {"sumDuration", r.sumDuration},
                                  {"sumCalorie", r.sumCalorie},     {"deviceType", r.deviceType},
                                  {"turns", r.turns},               {"paceList", r.paceList},
                                  {"rpmList", r.rpmList}};
  // The limit is exclusive: a maxHeart of 50 leaves the form at nine fields, while 51 appends both
  // heart fields and makes eleven.
  if (r.maxHeart > 50) {
    form.emplace_back("heartList", r.heartList);
    form.emplace_back("maxHeart", std::to_string(r.maxHeart));
  }
  return form;
}
