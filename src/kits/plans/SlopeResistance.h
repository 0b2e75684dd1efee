// The slope mode of a ride: the machine's level follows the road's gradient under the rider (RiderResistance::slope),
// asked for at most once every 2 s and only when it moves by a whole level. The user's resistance buttons shift it
// as they shift a plan; while a plan plays, the plan sets the level and the slope mode waits.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/core/Component.h"

class SlopeResistance : public rs::Behaviour<SlopeResistance> {
 public:
  static constexpr const char* kTypeName = "SlopeResistance";
  static const std::vector<rs::Operation<SlopeResistance>>& operations();

  /// Seconds of clock time between two levels at the least.
  static constexpr double kEvery = 2.0;

  /// Adds the slope mode to `holder`. `gradient` gives the gradient under the rider (0.05 is 5 %), or nothing while
  /// the ride does not run or its route has no profile.
  static SlopeResistance& attach(rs::SceneObject& holder, std::function<std::optional<double>()> gradient);

  /// The last level sent (negative before the first) and the user's bias.
  int lastSent() const { return lastSent_; }
  int bias() const { return bias_; }

  void update() override;

 private:
  std::function<std::optional<double>()> gradient_;
  double lastSentAt_ = 0.0;
  int lastSent_ = -1;
  int lastLevel_ = 0;  // of the road, before the bias, when last sent
  int bias_ = 0;
  std::uint64_t userChoicesSeen_ = 0;
  bool started_ = false;
};
