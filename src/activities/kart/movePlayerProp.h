// The kart race's reading handler: while the race runs, each equipment record drives the user's kart and fills the
// HUD.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"

class movePlayerProp : public rs::Behaviour<movePlayerProp> {
 public:
  static constexpr const char* kTypeName = "movePlayerProp";
  static const std::vector<rs::Operation<movePlayerProp>>& operations();

  /// The scene's handler; set when it is created.
  static inline rs::InstanceRef<movePlayerProp> Instance;

  void awake() override;

  /// One record: ignored unless the race has started and not ended, and with fewer than ten fields. The
  /// resistance display, the HUD's cadence, calories, turns, speed and distance texts, the heart rate, the unit
  /// flag, the kart's speed (field 0 unscaled, 0 to the kart's ceiling) and the machine's clock, in that order; an
  /// unparsable field ends the handling there.
  void obtainDataByApp(const std::string& data);
};
