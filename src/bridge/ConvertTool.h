// Text-to-value conversions of the data tables: a separated text into a list of values.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class ConvertTool {
 public:
  // Converts one piece of text to T: std::string as it stands; numbers with a point as decimal
  // separator whatever the C locale, surrounding blanks and a leading "+" allowed. Nullopt when the
  // piece is not entirely a finite number of that type.
  template <typename T>
  static std::optional<T> ConvertTo(std::string_view text);

  // Nullopt for an empty text; otherwise `str` split at `split` (empty pieces kept), each piece
  // converted to T. Nullopt as well when any piece does not convert, so callers see bad data.
  template <typename T>
  static std::optional<std::vector<T>> StringToAnyTypeList(std::string_view str, char split);

  // The same conversion; the table code has no fixed-size arrays, so both forms give a vector.
  template <typename T>
  static std::optional<std::vector<T>> StringToAnyTypeArray(std::string_view str, char split);

  // `str` split at `split`, empty pieces kept; an empty text gives one empty piece.
  static std::vector<std::string_view> Split(std::string_view str, char split);

  // `text` without surrounding white space (blanks, tabs, line breaks).
  static std::string_view Trim(std::string_view text);
};

template <typename T>
std::optional<T> ConvertTool::ConvertTo(std::string_view text) {
  if constexpr (std::is_same_v<T, std::string>) {
    return std::string(text);
  } else {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "ConvertTo: text or number types only");
    std::string_view number = Trim(text);
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    if (number.empty()) return std::nullopt;
    T value{};
    const char* last = number.data() + number.size();
    const auto [end, ec] = std::from_chars(number.data(), last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    // "inf" and "nan" parse, but no table holds them: a point or speed made of them is bad data.
    if constexpr (std::is_floating_point_v<T>) {
      if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
  }
}

template <typename T>
std::optional<std::vector<T>> ConvertTool::StringToAnyTypeList(std::string_view str, char split) {
  if (str.empty()) return std::nullopt;
  std::vector<T> values;
  for (std::string_view piece : Split(str, split)) {
    std::optional<T> value = ConvertTo<T>(piece);
    if (!value) return std::nullopt;
    values.push_back(std::move(*value));
  }
  return values;
}

template <typename T>
std::optional<std::vector<T>> ConvertTool::StringToAnyTypeArray(std::string_view str, char split) {
  return StringToAnyTypeList<T>(str, split);
}
