/*
 * Holds the host's half of a workout: messages from the module are printed and queued as they
 * arrive, then answered once the module's frame has returned. A caller runs frame() repeatedly,
 * reads the flags it leaves behind, and finishes with one of the end functions or fail(). Film and
 * plan paths must be handed over before the module asks for its scene, because they go out with
 * that one answer.
 */
#include "HostConversation.h"

#include <iostream>
#include <thread>

#include "HostOutput.h"
#include "HostViewer.h"
#include "HostWidgets.h"
#include "PendingUploads.h"
#include "bridge/TextFormat.h"
#include "kits/plans/PlanPlayer.h"
#include "module/Module.h"

HostConversation::HostConversation(Module& module, HostOutput& output, std::string user, std::string scene,
                                   bool realtime, HostViewer* viewer)
    : module_(module),
      output_(output),
      user_(std::move(user)),
      scene_(std::move(scene)),
      realtime_(realtime),
      viewer_(viewer) {
  // Only queues the message: answering here would call back into the module while it is still
  // sending.
  module_.setHostListener([this](const std::string& message) {
    output_.line(module_.time(), "host", message);
    messages_.push_back(message);
  });
  printScenes(module_, output_);
  wallStart_ = std::chrono::steady_clock::now();
}

HostConversation::~HostConversation() {
  // The module outlives this object, and the host listener captures `this`, so a message sent
  // later would reach a destroyed conversation.
  module_.setHostListener(nullptr);
  module_.setSceneListener(nullptr);
}

void HostConversation::frame() {
  module_.frame();
  if (viewer_ && viewer_->active() && !viewer_->afterFrame()) closed_ = true;
  // The target is counted from the start, not from the last frame, so small delays do not add up;
  // a late frame does not sleep at all.
  if (realtime_) std::this_thread::sleep_until(wallStart_ + std::chrono::duration<double>(module_.time()));
  // Each message leaves the queue before it is answered, so one that an answer provokes can be
  // appended safely and is handled in this same loop.
  while (!messages_.empty()) {
    const std::string message = std::move(messages_.front());
    messages_.pop_front();
    answer(message);
  }
  if (!plan_.empty()) printPlanStep();
}

// One line per step begun, as the player has it.
void HostConversation::printPlanStep() {
  const PlanPlayer* player = PlanPlayer::Instance.get();
  const WorkoutPlan* plan = player ? player->plan() : nullptr;
  if (!plan) return;
  if (plan != planPrinted_) {
    planPrinted_ = plan;
    planStepsPrinted_ = 0;
    planEndPrinted_ = false;
  }
  // While playing, the current step counts as begun: index 2 gives 3. Once the player stops, only
  // completed steps count. The loop below catches up when several steps began since the last
  // frame.
  const int begun = player->playing() ? static_cast<int>(player->stepIndex()) + 1 : player->stepsCompleted();
  while (planStepsPrinted_ < begun) {
    nlohmann::ordered_json step;
    step["step"] = planStepsPrinted_ + 1;
    step["of"] = player->stepCount();
    step["note"] = player->stepNote(static_cast<std::size_t>(planStepsPrinted_));
    output_.line(module_.time(), "plan", step);
    ++planStepsPrinted_;
  }
  if (player->playing() || planEndPrinted_) return;
  planEndPrinted_ = true;
  nlohmann::ordered_json end;
  end["name"] = player->planName();
  end["completed"] = player->stepsCompleted();
  end["of"] = player->stepCount();
  output_.line(module_.time(), "plan", end);
}

void HostConversation::answer(const std::string& message) {
  if (message == "loadSceneType" && !askedScene_) {
    askedScene_ = true;
    module_.call("AppToScene", "obtainUserInfo", user_);
    if (!film_.empty()) module_.call("AppToScene", "obtainLocalVideo", film_);
    if (!plan_.empty()) module_.call("AppToScene", "obtainWorkoutPlan", plan_);
    // The scene number goes last, so the user info, film and plan have already been sent when the
    // module receives it.
    module_.call("AppToScene", "obtainSceneType", scene_);
  } else if (message == "tellMeBleState") {
    module_.call("AppToScene", "obtainBleState", "true");
  } else if (message == "gameBegin" && beginAt_ < 0.0) {
    beginAt_ = module_.time();
  } else if (message == "backToApp") {
    backToApp_ = true;
  } else if (message.starts_with("changeDrag@") && onLevel && isInt(message.substr(11))) {
    onLevel(parseInt(message.substr(11)));
  }
}

int HostConversation::endWithRecord(std::initializer_list<const char*> texts) {
  deliverPendingUploads();
  nlohmann::ordered_json record = nlohmann::ordered_json::object();
  for (const char* name : texts) record[name] = textOf(name);
  output_.line(module_.time(), "record", record);
  return 0;
}

int HostConversation::endWithoutRecord() {
  output_.line(module_.time(), "record", nullptr);
  return 0;
}

int HostConversation::fail(const std::string& reason) const {
  std::cerr << "ride: " << reason << " by " << module_.time() << " s of module clock\n";
  return 1;
}
