// Press and hold on a resistance button: steps the shown level while held and sends the level on release.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace rs {
class Text;
}

class ButtonPressed : public rs::Component {
 public:
  std::string_view typeName() const override { return "ButtonPressed"; }

  /// "-" on the lower button; anything else makes an upper button.
  std::string btnFlag;
  /// Seconds of holding between two repeated steps.
  double delay = 0.2;
  bool isDown = false;
  /// Clock time of the press or of the last repeated step, seconds.
  double lastIsDownTime = 0.0;
  /// The level being set, sent to the host on release.
  int dragValue = 0;

  void onPointerDown() override;
  void onPointerUp() override;
  void onPointerExit() override;
  void update() override;
  /// Ends a press without sending anything (the buttons are being hidden and will get no release).
  void cancelPress();

 private:
  bool isLower() const { return btnFlag == "-"; }
  /// The level text of the overlay, or null before the overlay exists.
  static rs::Text* shownLevel();
  /// Sets `dragValue` one step from the shown level `t`; false at the end of the range.
  bool stepByOne(int t);
  /// The step of a held button once `delay` has passed: moves the shown level by two more.
  void repeatStep(rs::Text& shown, double now);

  // A level read during the current press waits to be sent on release; without one (a release with no press,
  // or a level text that never read as a number) nothing is sent.
  bool levelPending_ = false;
};
