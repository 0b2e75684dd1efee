// A structured workout: steps of a set length, each with a target share of the rider's FTP (steady, or a ramp from
// one share to another), an optional cadence range, and the text messages the plan shows at set times.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

/// A plan that cannot be read, with the reason in its message.
class PlanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PlanStep {
  /// What the rider sees: "热身", "间歇 2/5", ...
  std::string name;
  double seconds = 0.0;
  /// Whether the step has a power target; free riding and all-out efforts have none.
  bool hasTarget = true;
  /// Target at the start and at the end of the step, shares of FTP (1.0 is FTP); equal for a steady step.
  double powerStart = 0.0;
  double powerEnd = 0.0;
  /// Cadence range in revolutions a minute; 0 and 0 when the step names none.
  int cadenceLow = 0;
  int cadenceHigh = 0;

  bool isRamp() const { return hasTarget && powerStart != powerEnd; }
  /// The target `at` seconds into the step, shares of FTP.
  double powerAt(double at) const;
};

struct PlanText {
  /// Seconds from the start of the plan.
  double at = 0.0;
  std::string message;
};

struct WorkoutPlan {
  /// Longest plan taken, seconds (a day), and most steps; a file past them is refused, not truncated.
  static constexpr double kMaxSeconds = 86400.0;
  static constexpr std::size_t kMaxSteps = 5000;
  static constexpr std::size_t kMaxTexts = 5000;
  /// Highest target share of FTP a step may name.
  static constexpr double kMaxPower = 10.0;

  std::string name;
  std::vector<PlanStep> steps;
  /// Ordered by time.
  std::vector<PlanText> texts;

  double totalSeconds() const { return seconds_; }
  /// Appends `step`, refusing one past the plan's limits.
  void add(PlanStep step);
  /// Adds a text at `at` seconds from the plan's start; texts past the limit are refused.
  void addText(double at, std::string message);
  /// Orders the texts by time and refuses a plan without steps; the parsers end with it.
  void finish();

 private:
  double seconds_ = 0.0;  // of the steps added, so adding stays cheap on long plans
};
