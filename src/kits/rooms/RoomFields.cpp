/*
 * Turns the loosely typed fields of a room event into C++ values or an exception that names the
 * key. Lookups go through field(), which rejects a missing key; integer() and number() then parse
 * what text() returns, so 12 and "12" give the same result. Nothing falls back to a default, so a
 * caller gets a usable value or none.
 */
#include "kits/rooms/RoomFields.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace {

const nlohmann::json& field(const nlohmann::json& data, const std::string& key) {
  // Tested first so that a payload which is no object gets its own message; find() would merely
  // report the key as missing.
  if (!data.is_object()) throw std::runtime_error("room event without an object, key \"" + key + "\" not found");
  const auto it = data.find(key);
  if (it == data.end()) throw std::runtime_error("room event without key \"" + key + "\"");
  return *it;
}

std::runtime_error badValue(const std::string& key, const std::string& what) {
  return std::runtime_error("room event key \"" + key + "\" is not " + what);
}

}  // namespace

std::string RoomFields::text(const nlohmann::json& data, const std::string& key) {
  const nlohmann::json& value = field(data, key);
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return value.dump();
  throw badValue(key, "a text, a number or a flag");
}

bool RoomFields::flag(const nlohmann::json& data, const std::string& key) {
  const nlohmann::json& value = field(data, key);
  if (value.is_boolean()) return value.get<bool>();
  // Other kinds, such as the number 1, leave the word empty and end in the throw below.
  std::string word = value.is_string() ? value.get<std::string>() : std::string();
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
  if (word == "true") return true;
  if (word == "false") return false;
  throw badValue(key, "a flag");
}

int RoomFields::integer(const nlohmann::json& data, const std::string& key) {
  const std::string value = text(data, key);
  int out = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
  // The end test rejects text that parses only in part: "21.5" stops at the point. A value too
  // large for int, such as "99999999999", sets ec.
  if (value.empty() || ec != std::errc() || end != value.data() + value.size()) throw badValue(key, "a whole number");
  return out;
}

double RoomFields::number(const nlohmann::json& data, const std::string& key) {
  const std::string value = text(data, key);
  double out = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
  if (value.empty() || ec != std::errc() || end != value.data() + value.size()) throw badValue(key, "a number");
  return out;
}

const nlohmann::json& RoomFields::array(const nlohmann::json& data, const std::string& key) {
  const nlohmann::json& value = field(data, key);
  if (!value.is_array()) throw badValue(key, "an array");
  // Refers into `data`, so it must not outlive the event.
  return value;
}

nlohmann::json RoomFields::dataArray(const nlohmann::json& data) {
  const nlohmann::json& value = field(data, "data");
  if (!value.is_string()) throw badValue("data", "a text holding an array");
  const std::string& text = value.get_ref<const std::string&>();
  // With exceptions off, malformed text yields a discarded value, which is no array and throws
  // below.
  nlohmann::json list = nlohmann::json::parse(text.data(), text.data() + text.size(), nullptr, false);
  if (!list.is_array()) throw badValue("data", "a text holding an array");
  return list;
}
