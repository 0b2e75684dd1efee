// A countdown display that counts: while its object is shown, its text steps through the given texts ("3", "2",
// "1", ...), one a second from the moment it is shown, and stays on the last.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

class CountdownText : public rs::Behaviour<CountdownText> {
 public:
  static constexpr const char* kTypeName = "CountdownText";
  static const std::vector<rs::Operation<CountdownText>>& operations();

  /// The texts shown in turn, and how long each stays, seconds.
  std::vector<std::string> steps;
  double stepSeconds = 1.0;

  void update() override;

 private:
  // The clock when the display was last seen shown, and when this showing began; a gap of a frame or more without
  // an update means it was hidden and is counting from the start again.
  double lastSeen_ = -1.0;
  double shownAt_ = 0.0;
};
