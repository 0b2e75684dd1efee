// The HUD panel of a workout plan: the step ridden (name, target level, cadence range, time left), the next step,
// and a strip of the whole plan (one bar per step, as high as its level) with a marker at the rider's place.
#pragma once

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace rs {
class Text;
class Widget;
}  // namespace rs

struct WorkoutPlan;

/// The texts the panel shows for one moment of the plan.
struct PlanView {
  std::string step;
  std::string target;
  std::string cadence;
  std::string timeLeft;
  std::string next;
};

class PlanPanel {
 public:
  /// Width and height of the strip, canvas units.
  static constexpr float kStripWidth = 520.0f;
  static constexpr float kStripHeight = 80.0f;

  /// Builds "planPanel" under `parent`, right of the middle of the screen beside the resistance panel, with the
  /// plan's name and a bar per step of height `levels[i]` (0..100, 0 for a step without a target).
  void build(rs::SceneObject& parent, const WorkoutPlan& plan, const std::vector<int>& levels);
  /// Shows `view` and puts the marker at `fraction` (0..1) of the plan.
  void show(const PlanView& view, double fraction);
  /// The plan's name and the steps completed below the record panel `record` ("planSummary").
  static void summarise(rs::SceneObject& record, const std::string& name, int completed, int steps);
  bool built() const { return panel_.get() != nullptr; }

 private:
  rs::ObjectRef panel_;
  rs::ComponentRef<rs::Text> step_;
  rs::ComponentRef<rs::Text> target_;
  rs::ComponentRef<rs::Text> cadence_;
  rs::ComponentRef<rs::Text> timeLeft_;
  rs::ComponentRef<rs::Text> next_;
  rs::ComponentRef<rs::Widget> marker_;
};
