// The weapon boxes of the race: scattered over the track when the race starts, one new box for each picked up.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/Template.h"

class PropCtrl : public rs::Behaviour<PropCtrl> {
 public:
  static constexpr const char* kTypeName = "PropCtrl";
  static const std::vector<rs::Operation<PropCtrl>>& operations();

  /// The scene's box placer; set when it is created.
  static inline rs::InstanceRef<PropCtrl> Instance;

  /// Lanes a box may stand in.
  static constexpr std::array<float, 5> kLanes = {-18.0f, -9.0f, 0.0f, 9.0f, 18.0f};
  /// Rounds of the first scattering.
  static constexpr int kRounds = 6;

  /// The box templates, tagged "FlyBomb", "greenTur" and "Gloves".
  std::vector<rs::Template> propList;

  void awake() override;

  /// Six rounds: with two chances in three one box in a random lane from 500 on, and with one in three also a row
  /// of three boxes (lanes −18, 0, 18) from 200 on.
  void RandomCreateProp();
  /// One box in a random lane from 100 on.
  void CreateOneProp();
  /// The boxes on the track.
  std::size_t boxCount() const;

 private:
  /// A random box at distance `d` and offset `lane`.
  void placeBox(float d, float lane);
  float randomLane() const;
};
