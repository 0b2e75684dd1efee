// The free ride's reading handler, the object "FreeMotionMovePlayer" the host calls by name: each equipment record
// fills the HUD and sets the user's rider's speed.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"

class FreeMotionMovePlayer : public rs::Behaviour<FreeMotionMovePlayer> {
 public:
  static constexpr const char* kTypeName = "FreeMotionMovePlayer";
  static const std::vector<rs::Operation<FreeMotionMovePlayer>>& operations();

  /// The scene's handler; set when it is created.
  static inline rs::InstanceRef<FreeMotionMovePlayer> Instance;

  void awake() override;

  /// One equipment record from the host; ignored unless RaceConfig::raceIsStart.
  void obtainDataByBLE(const std::string& data);
  /// The machine stopped sending readings: the HUD's live panel goes. The argument is ignored.
  void abortCountToScene(const std::string& s);
  /// A record of at least 8 fields fills the HUD (speed, calories, distance, cadence, heart rate, unit, turns,
  /// machine seconds, in that order) and then sets the user's rider's speed. A speed that is no number changes
  /// nothing; a later field that cannot be read ends the handling where it stands (FormatError).
  void changeVal(const std::string& data);
};
