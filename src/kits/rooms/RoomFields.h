// Reading the fields of incoming room events: every value is read as text and parsed where a number or a flag is
// needed, and four events carry their list as JSON text inside "data". Each reader throws std::runtime_error
// naming the key when the field is missing or unusable, so the handler that reads it fails and the room client
// contains the failure.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

class RoomFields {
 public:
  /// The text of `key`: a string as it is, a number or a boolean as its JSON text. Throws when `data` is not an
  /// object, the key is missing, or its value is null, an object or an array.
  static std::string text(const nlohmann::json& data, const std::string& key);
  /// `key` as a flag: a JSON boolean, or a text "true" / "false" in any case. Throws otherwise.
  static bool flag(const nlohmann::json& data, const std::string& key);
  /// `key`'s text as a whole decimal number ("-12"). Throws on any other text.
  static int integer(const nlohmann::json& data, const std::string& key);
  /// `key`'s text as a decimal number with a point ("21.5"). Throws on any other text.
  static double number(const nlohmann::json& data, const std::string& key);
  /// `key` as a real JSON array ("raceDataList"). Throws when it is anything else.
  static const nlohmann::json& array(const nlohmann::json& data, const std::string& key);
  /// The "data" field: a text holding the JSON of an array, parsed a second time. Throws when it is not a text or
  /// its content is not array JSON.
  static nlohmann::json dataArray(const nlohmann::json& data);
};
