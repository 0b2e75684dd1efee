// Plays a workout plan in a ride: at each step's start, and every 10 s of a ramp, asks the machine for the step's
// level ("changeDrag@", only when the machine's resistance can be set from here), shows the step on its panel and
// the plan's text events as notices, and follows the user's resistance buttons as a bias on the rest of the plan.
//
// An activity attaches a player to its HUD (`attach`), saying where the panel goes and while its ride runs. The host
// hands a plan over with AppToScene "obtainWorkoutPlan" before or during a ride; one handed over before waits for
// the next ride to begin. The plan ends when the ride ends (the HUD's workout is over, or the scene is left), or
// after its last step; an ended plan sends nothing more.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kits/plans/PlanPanel.h"
#include "kits/plans/WorkoutPlan.h"
#include "kits/workout/HudLayout.h"
#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"

/// The HUD pieces a plan uses.
struct PlanHud {
  /// The live HUD group the plan's panel goes in (it hides with it).
  rs::ObjectRef live;
  /// Where the plan's text events show.
  NoticeParts notice;
  /// The record panel, below which the plan's name and the steps completed show once the plan ends.
  rs::ObjectRef record;
};

class PlanPlayer : public rs::Behaviour<PlanPlayer> {
 public:
  static constexpr const char* kTypeName = "PlanPlayer";
  static const std::vector<rs::Operation<PlanPlayer>>& operations();

  /// Seconds between two levels of a ramp.
  static constexpr double kRampEvery = 10.0;

  /// The player of the scene's ride; none outside a ride that plays plans.
  static inline rs::InstanceRef<PlanPlayer> Instance;
  /// Adds the player to `holder` (the HUD's object). `riding` says whether the ride's workout runs.
  static PlanPlayer& attach(rs::SceneObject& holder, PlanHud hud, std::function<bool()> riding);
  /// The host's plan, the text of a plan file or its path: refused with its reason in the log, else played at once
  /// in a running ride, or kept for the next one (in place of one kept before).
  static void obtainWorkoutPlan(const std::string& argument);
  /// Hands `plan` to the running ride, or keeps it for the next.
  static void handOver(WorkoutPlan plan);
  /// Routes AppToScene "obtainWorkoutPlan" here. Once per module.
  static void registerHostOperation();
  /// Forgets a plan kept for the next ride (a new module).
  static void resetForNewModule();
  /// Whether a plan is kept for the next ride.
  static bool planWaiting();

  /// Called at each step's start with the step's target ("稳定 5:00 75% FTP 等级 38"): a lap begins. Called once
  /// more with an empty note when the last step is done and the ride goes on.
  std::function<void(const std::string& note)> onStepBegan;
  /// Each step begun starts a lap of `hud`'s workout (its `session`), with the step's target as the lap's note, so
  /// the training files have a lap per step.
  template <class Hud>
  void lapsInto(Hud& hud) {
    onStepBegan = [ref = rs::ComponentRef<Hud>(&hud)](const std::string& note) {
      if (Hud* live = ref.get()) live->session.beginLap(note);
    };
  }

  /// Whether a plan plays now (begun, not ended).
  bool playing() const { return plan_.has_value() && !ended_; }
  /// The plan played or last played; null before one began.
  const WorkoutPlan* plan() const { return plan_ ? &*plan_ : nullptr; }
  const std::string& planName() const;
  /// Steps ridden to their end.
  int stepsCompleted() const { return completed_; }
  int stepCount() const { return plan_ ? static_cast<int>(plan_->steps.size()) : 0; }
  /// The step ridden now (0-based), seconds into the plan, the user's bias in levels, and the last level sent
  /// (negative before the first).
  std::size_t stepIndex() const { return step_; }
  double elapsed() const { return elapsed_; }
  int bias() const { return bias_; }
  int lastSent() const { return lastSent_; }
  /// What `onStepBegan` says of step `index`.
  std::string stepNote(std::size_t index) const;
  /// The level of the step ridden now, before the bias; none for a step without a target.
  std::optional<int> planLevelNow() const;

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void begin(WorkoutPlan plan);
  void end();
  void advance(double seconds);
  void enterStep(std::size_t index);
  void sendLevel();
  void sendOwedLevel();
  void sendLevelAt(double at);
  void followUserChoice();
  void showTexts();
  void refreshPanel();
  std::string noteOf(const PlanStep& step) const;
  int levelWithBias(int level) const;

  std::function<bool()> riding_;
  PlanHud hud_;
  PlanPanel panel_;
  std::optional<WorkoutPlan> plan_;
  std::vector<int> levels_;  // of each step at its start, before the bias
  bool ended_ = false;
  std::size_t step_ = 0;
  double stepStart_ = 0.0;
  double stepEnd_ = 0.0;
  double nextRampLevel_ = 0.0;
  std::size_t nextText_ = 0;
  double elapsed_ = 0.0;
  int completed_ = 0;
  int bias_ = 0;
  int lastSent_ = -1;
  // The level of this moment of the step could not go out (no reading yet said that the machine takes levels): it
  // goes once one does.
  std::optional<double> owedAt_;
  std::uint64_t userChoicesSeen_ = 0;
  long shownSecond_ = -1;
};
