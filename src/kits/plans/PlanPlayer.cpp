/*
 * Runs a workout plan on a clock of ride seconds. A plan comes in through obtainWorkoutPlan and
 * handOver, which either begin it at once or leave it in the waiting slot for update to pick up
 * when the ride runs. From then on update calls advance, which moves the clock, enters steps as
 * their ends pass, sends levels through MusicManager and refreshes texts and panel. All times
 * (elapsed_, stepStart_, stepEnd_, nextRampLevel_, owedAt_) count from the start of the plan, not
 * of the step.
 */
#include "kits/plans/PlanPlayer.h"

#include <algorithm>
#include <cmath>

#include "bridge/AppToScene.h"
#include "bridge/TextFormat.h"
#include "kits/overlay/MusicManager.h"
#include "kits/plans/PlanFile.h"
#include "kits/plans/RiderResistance.h"
#include "kits/workout/HudNotice.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

constexpr const char* kHostOperation = "PlanPlayer.obtainWorkoutPlan";

// A plan handed over while no ride runs, waiting for the next one to begin.
std::optional<WorkoutPlan>& waiting() {
  // One slot for the whole process, because a plan can arrive before any player exists.
  static std::optional<WorkoutPlan> plan;
  return plan;
}

std::string clockOf(double seconds) {
  // Rounds up, so a countdown shows 0:01 until the time is really over: 59.2 s reads "1:00". The
  // tiny subtraction keeps a sum such as 60.0000000001 from reading "1:01".
  const long s = std::max(0L, static_cast<long>(std::ceil(seconds - 1e-9)));
  return std::to_string(s / 60) + ":" + twoDigits(s % 60);
}

std::string percentOf(double share) { return std::to_string(std::lround(share * 100.0)) + "%"; }

std::string cadenceOf(const PlanStep& s) {
  // A high bound of 0 stands for no cadence target, and the panel's line stays empty.
  if (s.cadenceHigh == 0) return {};
  if (s.cadenceLow == s.cadenceHigh) return "踏频 " + std::to_string(s.cadenceLow);
  return "踏频 " + std::to_string(s.cadenceLow) + "-" + std::to_string(s.cadenceHigh);
}

}  // namespace

const std::vector<rs::Operation<PlanPlayer>>& PlanPlayer::operations() {
  static const std::vector<rs::Operation<PlanPlayer>> table = {};
  return table;
}

PlanPlayer& PlanPlayer::attach(rs::SceneObject& holder, PlanHud hud, std::function<bool()> riding) {
  PlanPlayer& player = holder.addComponent<PlanPlayer>();
  player.hud_ = std::move(hud);
  player.riding_ = std::move(riding);
  return player;
}

void PlanPlayer::obtainWorkoutPlan(const std::string& argument) {
  WorkoutPlan plan;
  try {
    plan = PlanFile::load(argument);
  } catch (const PlanError& e) {
    rs::Log::error(std::string("训练计划无法读取: ") + e.what());
    // A refused plan changes nothing: one already playing or waiting stays.
    return;
  }
  rs::Log::info("训练计划: " + plan.name + ", " + std::to_string(plan.steps.size()) + " steps, " +
                formatDouble(plan.totalSeconds()) + " s");
  handOver(std::move(plan));
}

void PlanPlayer::handOver(WorkoutPlan plan) {
  PlanPlayer* player = Instance.get();
  if (player && player->riding_ && player->riding_()) {
    player->begin(std::move(plan));
    return;
  }
  waiting() = std::move(plan);
}

void PlanPlayer::registerHostOperation() {
  waiting().reset();
  AppToScene::setHandler(kHostOperation, obtainWorkoutPlan);
}

void PlanPlayer::resetForNewModule() {
  waiting().reset();
  Instance.clear();
}

bool PlanPlayer::planWaiting() { return waiting().has_value(); }

const std::string& PlanPlayer::planName() const {
  static const std::string none;
  return plan_ ? plan_->name : none;
}

void PlanPlayer::awake() { Instance.publish(this); }

// Leaving the ride ends its plan, and one still waiting for it.
void PlanPlayer::onDestroy() {
  Instance.withdraw(this);
  waiting().reset();
}

void PlanPlayer::update() {
  if (!riding_) return;
  // The frame that begins a plan does not advance it, so the time of that frame is not charged to
  // the first step.
  if (!plan_) {
    if (waiting() && riding_()) {
      WorkoutPlan plan = std::move(*waiting());
      // The slot is emptied before begin runs, so the same plan cannot be started twice.
      waiting().reset();
      begin(std::move(plan));
    }
    return;
  }
  if (ended_) return;
  if (!riding_()) {
    end();
    return;
  }
  advance(rs::Time::deltaTime());
}

void PlanPlayer::begin(WorkoutPlan plan) {
  plan_ = std::move(plan);
  levels_.clear();
  for (const PlanStep& s : plan_->steps) levels_.push_back(s.hasTarget ? RiderResistance::levelFor(s.powerStart) : 0);
  ended_ = false;
  elapsed_ = 0.0;
  // enterStep takes the new step's start from stepEnd_, so this must be 0 before the first step is
  // entered.
  stepEnd_ = 0.0;
  completed_ = 0;
  bias_ = 0;
  lastSent_ = -1;
  owedAt_.reset();
  nextText_ = 0;
  shownSecond_ = -1;
  // Starting from the current count keeps button presses made before the plan from shifting it.
  userChoicesSeen_ = MusicManager::Instance ? MusicManager::Instance->userLevelChoices : 0;
  if (rs::SceneObject* live = hud_.live.get()) {
    // A plan handed over during a ride replaces the one playing, panel and all.
    if (rs::SceneObject* old = live->findChild("planPanel")) old->destroy();
    panel_ = PlanPanel();
    panel_.build(*live, *plan_, levels_);
  }
  enterStep(0);
  // Shows messages due at second 0 without waiting for the next frame.
  showTexts();
}

void PlanPlayer::end() {
  // plan_ stays set after the end, so the name and step counts can still be read.
  ended_ = true;
  if (rs::SceneObject* record = hud_.record.get())
    PlanPanel::summarise(*record, plan_->name, completed_, stepCount());
}

void PlanPlayer::advance(double seconds) {
  // Must come before the clock moves: the user's level is compared with the plan's level at the
  // moment last played, and an owed level belongs to the step still current.
  followUserChoice();
  sendOwedLevel();
  elapsed_ += seconds;
  // A loop, since one long frame can pass several steps: with steps of 10 s and 5 s followed by a
  // longer one, a jump to 16 s completes two and enters the third.
  while (elapsed_ >= stepEnd_) {
    ++completed_;
    if (step_ + 1 >= plan_->steps.size()) {
      HudNotice::show(*this, hud_.notice.panel, hud_.notice.content, "训练计划完成");
      refreshPanel();
      // The ride after the plan is a lap of its own, so the last step's lap holds that step alone.
      if (onStepBegan) onStepBegan({});
      end();
      return;
    }
    enterStep(step_ + 1);
  }
  const PlanStep& s = plan_->steps[step_];
  // Marks lie at fixed distances from the step's start, whatever the frame rate. A 30 s ramp sends
  // at 0, 10 and 20 s; the mark at 30 s is left out because the next step sends its own level
  // there.
  while (s.isRamp() && elapsed_ >= nextRampLevel_ && nextRampLevel_ < stepEnd_) {
    sendLevel();
    nextRampLevel_ += kRampEvery;
  }
  showTexts();
  refreshPanel();
}

void PlanPlayer::enterStep(std::size_t index) {
  step_ = index;
  // Starts at the planned end of the step before, not at elapsed_, so the overshoot of a frame
  // does not add up over the plan.
  stepStart_ = stepEnd_;
  stepEnd_ = stepStart_ + plan_->steps[index].seconds;
  // sendLevel reads the moment from this field, so it names the start first and the first ramp
  // mark only after the call.
  nextRampLevel_ = stepStart_;
  if (onStepBegan) onStepBegan(noteOf(plan_->steps[index]));
  sendLevel();
  nextRampLevel_ = stepStart_ + kRampEvery;
  shownSecond_ = -1;
}

// The level of the moment `nextRampLevel_` names: the step's start, or a ramp's ten-second mark.
void PlanPlayer::sendLevel() {
  // Whatever this moment brings replaces an older debt; entering a step without a target cancels
  // it as well.
  owedAt_.reset();
  if (!plan_->steps[step_].hasTarget) return;
  MusicManager* overlay = MusicManager::Instance.get();
  // A machine whose resistance the module cannot set is only shown the targets.
  if (!overlay || !overlay->levelSettable) {
    // Keeps the moment rather than the level, so a bias chosen in the meantime still counts when
    // it is sent.
    owedAt_ = nextRampLevel_;
    return;
  }
  sendLevelAt(nextRampLevel_);
}

// The level owed, once a reading says that the machine takes levels.
void PlanPlayer::sendOwedLevel() {
  const MusicManager* overlay = MusicManager::Instance.get();
  if (!owedAt_ || !overlay || !overlay->levelSettable) return;
  const double at = *owedAt_;
  owedAt_.reset();
  sendLevelAt(at);
}

// Both callers have checked that the overlay exists and takes levels; `at` must lie in the current
// step.
void PlanPlayer::sendLevelAt(double at) {
  const PlanStep& s = plan_->steps[step_];
  // With the default settings a share of 0.75 gives 38, and a bias of +5 makes it 43.
  const int level = levelWithBias(RiderResistance::levelFor(s.powerAt(at - stepStart_)));
  MusicManager::Instance->sendChosenLevel(level);
  lastSent_ = level;
}

std::optional<int> PlanPlayer::planLevelNow() const {
  if (!plan_ || ended_) return std::nullopt;
  const PlanStep& s = plan_->steps[step_];
  if (!s.hasTarget) return std::nullopt;
  // On a ramp this follows the exact second, so it can differ from the level last sent at a
  // ten-second mark.
  return RiderResistance::levelFor(s.powerAt(elapsed_ - stepStart_));
}

int PlanPlayer::levelWithBias(int level) const { return std::clamp(level + bias_, 0, AppToScene::kMaxDrag); }

// The user's own level shifts the rest of the plan by its difference from the plan's level of the moment.
void PlanPlayer::followUserChoice() {
  MusicManager* overlay = MusicManager::Instance.get();
  if (!overlay || overlay->userLevelChoices == userChoicesSeen_) return;
  userChoicesSeen_ = overlay->userLevelChoices;
  if (const auto level = planLevelNow()) {
    // Replaced, not added up: choosing 45 where the plan says 38 gives +7, and a later step of 50
    // is sent as 57. In a step without a target the choice is marked as seen and the old bias
    // stays.
    bias_ = overlay->userLevel - *level;
    shownSecond_ = -1;
  }
}

void PlanPlayer::showTexts() {
  const auto& texts = plan_->texts;
  // Relies on texts sorted by time, as it stops at the first one not yet due.
  while (nextText_ < texts.size() && texts[nextText_].at <= elapsed_) {
    HudNotice::show(*this, hud_.notice.panel, hud_.notice.content, texts[nextText_].message);
    ++nextText_;
  }
}

// The panel's texts change with the second shown, so most frames end at the first test.
void PlanPlayer::refreshPanel() {
  const long second = static_cast<long>(elapsed_);
  // Setting shownSecond_ to -1 elsewhere forces a redraw within the same second, after a new step
  // or a new bias.
  if (second == shownSecond_ || !panel_.built()) return;
  shownSecond_ = second;
  const PlanStep& s = plan_->steps[step_];
  PlanView view;
  view.step = s.name;
  const auto level = planLevelNow();
  view.target = level ? "阻力 " + std::to_string(levelWithBias(*level)) : "阻力 自由";
  if (level && bias_ != 0) view.target += " (" + std::string(bias_ > 0 ? "+" : "") + std::to_string(bias_) + ")";
  view.cadence = cadenceOf(s);
  view.timeLeft = ended_ ? "0:00" : clockOf(stepEnd_ - elapsed_);
  if (step_ + 1 < plan_->steps.size()) {
    const PlanStep& n = plan_->steps[step_ + 1];
    view.next = "下一段 " + n.name + " " + clockOf(n.seconds);
    if (n.hasTarget) view.next += " 阻力 " + std::to_string(levelWithBias(levels_[step_ + 1]));
  } else {
    view.next = "最后一段";
  }
  panel_.show(view, elapsed_ / plan_->totalSeconds());
}

std::string PlanPlayer::stepNote(std::size_t index) const {
  return plan_ && index < plan_->steps.size() ? noteOf(plan_->steps[index]) : std::string();
}

std::string PlanPlayer::noteOf(const PlanStep& s) const {
  std::string note = s.name + " " + clockOf(s.seconds);
  if (!s.hasTarget) return note;
  // Notes name the plan's own levels, without the user's bias.
  const int from = RiderResistance::levelFor(s.powerStart);
  if (!s.isRamp()) return note + " " + percentOf(s.powerStart) + " FTP 阻力 " + std::to_string(from);
  const int to = RiderResistance::levelFor(s.powerEnd);
  return note + " " + percentOf(s.powerStart) + "→" + percentOf(s.powerEnd) + " FTP 阻力 " + std::to_string(from) +
         "→" + std::to_string(to);
}
