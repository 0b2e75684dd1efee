/*
 * Builds the plan's HUD panel once and afterwards only changes its texts and the marker's
 * position. build creates the widgets, keeps references to those that change, and has buildStrip
 * lay out the bars; show then writes through these references. Bars and marker share one scale,
 * the strip's width standing for the whole plan, so the marker lies over the bar of the step being
 * ridden. summarise works apart from any panel instance.
 */
#include "kits/plans/PlanPanel.h"

#include <algorithm>

#include "kits/plans/WorkoutPlan.h"
#include "kits/workout/HudLayout.h"
#include "platform/ui/Widgets.h"

namespace {

using L = HudLayout;

// The bar colour of a step by its share of FTP, from easy to all out; grey for a step without a target.
glm::vec4 colourOf(const PlanStep& step) {
  if (!step.hasTarget) return rs::rgba255(150, 150, 150);
  // A ramp gets one colour, that of its mean: from 0.5 to 1.0 it counts as 0.75 and takes the blue
  // below 0.76.
  const double p = (step.powerStart + step.powerEnd) / 2.0;
  if (p < 0.60) return rs::rgba255(127, 127, 127);
  if (p < 0.76) return rs::rgba255(51, 140, 255);
  if (p < 0.90) return rs::rgba255(90, 191, 88);
  if (p < 1.05) return rs::rgba255(255, 204, 0);
  if (p < 1.18) return rs::rgba255(255, 102, 0);
  return rs::rgba255(255, 51, 51);
}

// Needs one entry in `levels` for each step, since both are read with the same index.
void buildStrip(rs::SceneObject& panel, const WorkoutPlan& plan, const std::vector<int>& levels) {
  rs::SceneObject& strip = L::panel("planStrip", panel, L::kBottom, L::kBottom, {0, 20},
                                    {PlanPanel::kStripWidth, PlanPanel::kStripHeight}, {0, 0, 0, 0.3f});
  const double total = plan.totalSeconds();
  double at = 0.0;
  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    const PlanStep& step = plan.steps[i];
    const float x = static_cast<float>(at / total) * PlanPanel::kStripWidth;
    // In a plan of 3600 s, a 60 s step starting at 600 s lies at x = 86.7 and is 8.7 wide. The
    // minimum of one unit keeps very short steps visible.
    const float w = std::max(1.0f, static_cast<float>(step.seconds / total) * PlanPanel::kStripWidth);
    // Level 50 gives 40 of the 80 units; a step without a target has level 0 and still shows as a
    // bar 4 units high.
    const float h = std::max(4.0f, levels[i] / 100.0f * PlanPanel::kStripHeight);
    L::panel("planBar" + std::to_string(i + 1), strip, L::kBottomLeft, L::kBottomLeft, {x, 0}, {w, h},
             colourOf(step));
    at += step.seconds;
  }
}

}  // namespace

void PlanPanel::build(rs::SceneObject& parent, const WorkoutPlan& plan, const std::vector<int>& levels) {
  rs::SceneObject& panel = L::panel("planPanel", parent, L::kRight, L::kRight, {-280, 0}, {560, 400}, L::shade());
  panel_ = panel;
  L::text("planName", panel, L::kTop, L::kTop, {0, -10}, {540, 44}, 30, plan.name);
  step_ = &L::text("planStep", panel, L::kTopLeft, L::kTopLeft, {20, -60}, {330, 56}, 40);
  timeLeft_ = &L::text("planTimeLeft", panel, L::kTopRight, L::kTopRight, {-20, -60}, {180, 56}, 40);
  target_ = &L::text("planTarget", panel, L::kTopLeft, L::kTopLeft, {20, -120}, {330, 50}, 34);
  cadence_ = &L::text("planCadence", panel, L::kTopRight, L::kTopRight, {-20, -120}, {200, 50}, 30);
  next_ = &L::text("planNext", panel, L::kTopLeft, L::kTopLeft, {20, -180}, {520, 46}, 28);
  buildStrip(panel, plan, levels);
  // buildStrip must have run before this, as the lookup result is dereferenced untested; the
  // marker becomes a child of the strip so that its x has the same origin as the bars.
  rs::SceneObject& strip = *panel.findChild("planStrip");
  marker_ = &L::widget<rs::Panel>(L::object("planMarker", strip), L::kBottomLeft, L::kBottom, {0, 0},
                                  {4, kStripHeight + 10});
}

void PlanPanel::show(const PlanView& view, double fraction) {
  const auto set = [](const rs::ComponentRef<rs::Text>& ref, const std::string& value) {
    if (rs::Text* t = ref.get()) t->text = value;
  };
  set(step_, view.step);
  set(target_, view.target);
  set(cadence_, view.cadence);
  set(timeLeft_, view.timeLeft);
  set(next_, view.next);
  // A fraction of 0.25 puts the marker at x = 130; the clamp holds it inside the strip when the
  // last frame runs past the plan's end.
  if (rs::Widget* m = marker_.get())
    m->rect.anchoredPosition.x = static_cast<float>(std::clamp(fraction, 0.0, 1.0)) * kStripWidth;
}

void PlanPanel::summarise(rs::SceneObject& record, const std::string& name, int completed, int steps) {
  rs::SceneObject* existing = record.findChild("planSummary");
  // A second plan ended in the same ride rewrites the line already there instead of adding another
  // on top of it.
  rs::Text& text = existing ? *existing->getComponent<rs::Text>()
                            : L::text("planSummary", record, L::kBottom, L::kTop, {0, -10}, {1000, 60}, 32);
  text.text = "训练计划 " + name + "  完成 " + std::to_string(completed) + "/" + std::to_string(steps) + " 段";
}
