/*
 * Keeps one screen state, 1080x1920 portrait until a setter is called, that the static functions
 * read and write in place.
 */
#include "platform/core/Screen.h"

#include <algorithm>

namespace rs {
namespace {

struct ScreenState {
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  int width = 1080;
  int height = 1920;
};

ScreenState& state() {
  static ScreenState s;
  return s;
}

}  // namespace

ScreenOrientation Screen::orientation() { return state().orientation; }

void Screen::setOrientation(ScreenOrientation orientation) {
  auto& s = state();
  s.orientation = orientation;
  // Sorting the sides first makes the result depend only on the requested orientation: 1080x1920
  // becomes 1920x1080 in landscape, and turning from LandscapeLeft to LandscapeRight changes
  // neither.
  const int longer = std::max(s.width, s.height);
  const int shorter = std::min(s.width, s.height);
  const bool landscape = orientation != ScreenOrientation::Portrait;
  s.width = landscape ? longer : shorter;
  s.height = landscape ? shorter : longer;
}

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }

void Screen::setSize(int width, int height) {
  state().width = width;
  state().height = height;
}

}  // namespace rs
