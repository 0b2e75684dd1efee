// A whole module brought into a ride scene as a host does it: the user signs in, the scene is asked for, the
// machine connects and sends three readings, 41 s of module clock in all.
#pragma once

#include <string>

#include "support/ModuleFixture.h"

namespace rs::render::test {

class RidingFixture : public ModuleFixture {
 protected:
  void rideTo(const std::string& scene) {
    call("AppToScene", "obtainUserInfo", "20002,骑行者小周,http://127.0.0.1:9/avatar.jpg,script-token,bike");
    runUntil(3.6);
    call("AppToScene", "obtainSceneType", scene);
    runUntil(9.0);
    call("AppToScene", "obtainBleState", "true");
    for (int k = 0; k < 3; ++k) {
      runUntil(20.0 + 10.0 * k);
      call("AppToScene", "obtainBleData", "18.0,21.5,0." + std::to_string(5 + k) + ",66,118,0,420,0,0,0");
    }
    runUntil(41.0);
  }
};

}  // namespace rs::render::test
