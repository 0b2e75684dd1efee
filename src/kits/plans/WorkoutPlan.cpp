/*
 * Interpolates a step's target and builds a plan within its limits; add keeps the running length,
 * and finish comes after the last addition.
 */
#include "kits/plans/WorkoutPlan.h"

#include <algorithm>

double PlanStep::powerAt(double at) const {
  // A step without length counts as finished, which also avoids dividing by zero below.
  if (seconds <= 0.0) return powerEnd;
  // A ramp from 0.5 to 0.9 over 100 s gives f = 0.25 and a target of 0.6 at 25 s.
  const double f = std::clamp(at / seconds, 0.0, 1.0);
  return powerStart + (powerEnd - powerStart) * f;
}

void WorkoutPlan::add(PlanStep step) {
  if (steps.size() >= kMaxSteps) throw PlanError("the plan has more than " + std::to_string(kMaxSteps) + " steps");
  if (seconds_ + step.seconds > kMaxSeconds) throw PlanError("the plan lasts longer than a day");
  seconds_ += step.seconds;
  steps.push_back(std::move(step));
}

void WorkoutPlan::addText(double at, std::string message) {
  if (texts.size() >= kMaxTexts) throw PlanError("the plan has more than " + std::to_string(kMaxTexts) + " texts");
  texts.push_back({at, std::move(message)});
}

void WorkoutPlan::finish() {
  if (steps.empty()) throw PlanError("the plan has no step");
  // Texts set for the same moment keep the order they were added in.
  std::stable_sort(texts.begin(), texts.end(), [](const PlanText& a, const PlanText& b) { return a.at < b.at; });
}
