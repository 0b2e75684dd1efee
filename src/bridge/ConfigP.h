// State that outlives scenes: who the user is, which scene is loaded, display units, room identity.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bridge/SportRecord.h"

class ConfigP {
 public:
  static inline std::string accountId;
  static inline std::string socketId;
  static inline std::string pkRoomName;
  static inline std::string nickName;
  /// Bearer token of the uploads: a secret that no log line, dump or store shows.
  static inline std::string token;
  static inline std::string watchType;
  static inline float miTransformation = 0.621f;
  static inline bool isVRModel = false;
  static inline std::string loadSceneName;
  static inline std::string deviceType;
  static inline int propPlayerIndex = 1;
  static inline int propSceneIndex = 1;
  static inline std::string ARSceneType;
  static inline std::string localVideo;
  static inline std::string avatar;

  /// Puts every field back to its initial value (a new module).
  static void reset();
  /// Every field but the token as ("ConfigP.field", text), in declaration order.
  static std::vector<std::pair<std::string, std::string>> fields();

  /// A ConfigP object carries fresh, full pools of computer-rider names and pictures.
  ConfigP();
  std::vector<std::string> NetNPCNames;
  std::vector<std::string> NetNPCAvatar;
};

/// Identity and mode of the free-ride room.
class RaceConfig {
 public:
  static inline std::string socketId;
  static inline std::string roomName;
  static inline int coatsIndex = 0;
  static inline int RaceModel = 0;
  static inline int GameModel = 0;
  static inline bool raceIsStart = true;

  static void reset();
  static std::vector<std::pair<std::string, std::string>> fields();
};

/// Speed scaling and the sport-record endpoint.
class Config {
 public:
  static inline float coefficientOfSpeed = 0.45f;
  static inline std::string baseUrl;
  static inline std::string saveUserSportData;

  /// Default root of the sport-data API: the reference service on loopback.
  static constexpr const char* kDefaultBaseUrl = "http://127.0.0.1:8780/pedalix/new/api";
  /// Sets the API root (a setting) and the endpoint derived from it.
  static void setBaseUrl(const std::string& url);
  static void reset();
  static std::vector<std::pair<std::string, std::string>> fields();

  /// Uploads a finished workout: stores it, then posts it with the signed-in user's token; returns at once.
  /// `endsCheckpoint` (not 0) is the workout's checkpoint, removed as its record is stored.
  static void postSportData(const SportRecord& record, std::int64_t endsCheckpoint = 0);
  /// The upload's form of `record` under `accountId`, fields in the wire order; heart data only above 50.
  static std::vector<std::pair<std::string, std::string>> sportForm(const SportRecord& record,
                                                                    const std::string& accountId);
};
