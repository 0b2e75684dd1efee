/*
 * Cuts and trims text without copying it: the results are views into the caller's text and must
 * not outlive it.
 */
#include "bridge/ConvertTool.h"

// n separators give n + 1 pieces: "a,,b" yields "a", "" and "b", and "a," ends with an empty
// piece.
std::vector<std::string_view> ConvertTool::Split(std::string_view str, char split) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = str.find(split, start);
    if (end == std::string_view::npos) {
      pieces.push_back(str.substr(start));
      return pieces;
    }
    pieces.push_back(str.substr(start, end - start));
    start = end + 1;
  }
}

std::string_view ConvertTool::Trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(blanks);
  // Text of blanks only has no first or last position to compute a length from.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}
