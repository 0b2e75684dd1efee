// The HUD's machine connection button: its picture follows the state the host last reported; a tap either
// tells the user the machine is connected or asks the host to connect it.
#pragma once

#include <string>

namespace rs {
class Image;
}

class ConnectionButton {
 public:
  static constexpr const char* kConnectedTip = "设备已连接";
  static constexpr const char* kConnectingTip = "正在连接设备";

  /// Shows `connected` on `button` when the host last reported the machine as connected
  /// (`AppToScene::bleConnectedState`), else `disconnected`. A missing button is left alone.
  static void showState(rs::Image* button, const std::string& connected, const std::string& disconnected);
  /// The tap: when not connected, asks the host to connect ("connectToBle"). Returns the notice to show.
  static std::string tap();
};
