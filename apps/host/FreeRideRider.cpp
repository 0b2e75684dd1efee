/*
 * Drives one free ride workout from the host's side, frame by frame, until a record is delivered
 * or the ride fails. Each pass of the loop advances the conversation, and once the ride has begun
 * it sends the simulated rider's due records, compares the room's remote riders with the last
 * look, and moves the ending forward. All timing uses the module clock, with a member holding each
 * next due time, so no step blocks the frames. The ending goes in order: last record, stop message
 * or exit clicks, record panel, settling time, final record.
 */
#include "FreeRideRider.h"

#include <filesystem>
#include <map>

#include "HostConversation.h"
#include "HostOutput.h"
#include "HostWidgets.h"
#include "RiderSimulator.h"
#include "activities/freeride/FreeMotionInit.h"
#include "activities/freeride/FreeMotionPlayerCtrl.h"
#include "activities/freeride/FreeMotionUICtrl.h"
#include "activities/freeride/PlayerRaceResult.h"
#include "bridge/ConfigP.h"
#include "bridge/SceneCatalogue.h"
#include "bridge/TextFormat.h"
#include "module/Module.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

// How long the host waits for each stage, in seconds of module clock.
constexpr double kSceneWait = 120.0;
constexpr double kEndWait = 600.0;
// After the record panel shows, the host stays this long before it delivers the posts still running.
constexpr double kSettleSeconds = 3.0;
// The user looks at the exit dialog this long before confirming.
constexpr double kReadSeconds = 2.0;
// How often the room is looked at, and how often its ranking is told; the leaders of the ranking told.
constexpr double kLookEvery = 0.5;
constexpr double kRankingEvery = 5.0;
constexpr int kLeadersShown = 3;
constexpr const char* kActivity = "freeride";

// An unset widget reads as an empty string, so a row is still told when one of its texts is
// missing.
std::string textOf(const rs::ComponentRef<rs::Text>& widget) { return widget ? widget->text : std::string(); }

class FreeRide {
 public:
  FreeRide(const RideOptions& options, const std::string& user, Module& module, HostOutput& output,
           HostViewer& viewer)
      : options_(options),
        module_(module),
        output_(output),
        rider_(riderOptionsFor(options)),
        host_(module, output, user, options.scene, true, &viewer) {
    // Resistance levels coming from the host conversation change the simulated rider's later
    // records. The callback holds this, so the object must stay where it was built.
    host_.onLevel = [this](int level) { rider_.setResistance(level); };
    if (!options.plan.empty()) host_.handOverPlan(std::filesystem::absolute(options.plan).string());
  }

  int run() {
    while (true) {
      host_.frame();
      if (host_.closed() || host_.wentBack()) return host_.endWithoutRecord();
      if (!host_.begun()) {
        // Measured from zero on the module clock, not from the start of this loop.
        if (module_.time() > kSceneWait) return host_.fail("the room's ride did not begin");
        continue;
      }
      streamRecords();
      watchRoom();
      endWorkout();
      // Latched at the first sighting, so the settling time runs once even if the panel is hidden
      // again.
      if (recordShownAt_ < 0 && recordShown()) recordShownAt_ = module_.time();
      if (recordShownAt_ >= 0 && module_.time() >= recordShownAt_ + kSettleSeconds)
        return host_.endWithRecord({"recordTime", "recordSpeed", "recordCalorie", "recordDistance", "recordNickName"});
      // The limit counts from the planned end: a ride begun at 20 s and lasting 1800 s fails after
      // 2420 s.
      if (module_.time() > host_.beginAt() + rider_.totalSeconds() + kEndWait)
        return host_.fail("the room's ride did not end");
    }
  }

 private:
  // One record a second from the start of the ride until the workout is over.
  void streamRecords() {
    if (ending_) return;
    // A loop, not a single test, so a slow frame catches up on all the records it missed. With a
    // start at 10 s and a current sample at second 4, the next record is due at 15 s; the small
    // tolerance keeps rounding from delaying it by a frame.
    while (!rider_.done() && module_.time() + 1e-9 >= host_.beginAt() + rider_.sample().second + 1.0) {
      lastRecord_ = rider_.next();
      module_.call("AppToScene", "obtainBleData", lastRecord_);
    }
  }

  void endWorkout() {
    const double now = module_.time();
    // Passes once, because ending_ is set at once. A 60 s ride begun at 10 s ends from 71 s on,
    // and with the exit option the confirming click follows from 73 s.
    if (!ending_ && rider_.done() && now >= host_.beginAt() + rider_.totalSeconds() + 1.0) {
      ending_ = true;
      if (!options_.exit) {
        module_.call("AppToScene", "deviceStopSport", lastRecord_);
        return;
      }
      click("showExitGame");
      confirmAt_ = now + kReadSeconds;
    }
    if (confirmAt_ >= 0 && now >= confirmAt_) {
      // Back to unset, so the confirmation is clicked once.
      confirmAt_ = -1;
      click("exitRace");
    }
  }

  // Remote riders that came or went since the last look, and now and then the ranking.
  void watchRoom() {
    const double now = module_.time();
    if (now < nextLook_) return;
    nextLook_ = now + kLookEvery;
    const FreeMotionInit* driver = FreeMotionInit::Instance.get();
    const rs::SceneObject* box = driver ? driver->realPlayerBox.get() : nullptr;
    // Without a box the known riders are kept, so nobody is reported as having left.
    if (!box) return;
    std::map<std::string, Remote> present;
    for (const auto& child : box->children()) {
      const auto* control = child->getComponent<FreeMotionPlayerCtrl>();
      if (!control || control->isNpc || child->isDestroyed()) continue;
      const rs::SceneObject* label = child->findChild("NickName/name");
      const auto* name = label ? label->getComponent<rs::Text>() : nullptr;
      // Keyed by socket, so two children with the same socketId count as one rider, the later one
      // winning.
      present[control->socketId] = {name ? name->text : std::string(), control->userSpeed};
    }
    for (const auto& [id, rider] : present)
      if (!remote_.count(id)) output_.line(now, "room", {{"joined", {{"socketId", id}, {"nickName", rider.nickName}}}});
    for (const auto& [id, rider] : remote_)
      if (!present.count(id)) output_.line(now, "room", {{"left", id}});
    // Replaced only after both comparisons, and before the ranking, which looks up remote riders
    // and their speeds here.
    remote_ = std::move(present);
    // Tested only on a look that found the box, so the gap can exceed five seconds: told at 5.2 s,
    // it is next due at 10.2 s.
    if (now >= nextRanking_) {
      nextRanking_ = now + kRankingEvery;
      tellRanking(*driver, now);
    }
  }

  // The leaders, the user and every remote rider, each with its place.
  void tellRanking(const FreeMotionInit& driver, double now) {
    const rs::SceneObject* content = driver.RankContent.get();
    if (!content) return;
    nlohmann::ordered_json ranking = nlohmann::ordered_json::array();
    int place = 0;
    for (const auto& child : content->children()) {
      const auto* entry = child->getComponent<PlayerRaceResult>();
      if (!entry || child->isDestroyed()) continue;
      // Counted before rows are left out, so a user in seventh place is told as 7 right after the
      // three leaders.
      ++place;
      const bool remote = remote_.count(entry->socketId) > 0;
      const bool own = entry->socketId == RaceConfig::socketId;
      if (place > kLeadersShown && !remote && !own) continue;
      nlohmann::ordered_json row;
      row["place"] = place;
      row["nickName"] = textOf(entry->nickName);
      row["distance"] = textOf(entry->userDistance);
      row["rider"] = own ? "you" : remote ? "remote" : "computer";
      // A remote rider moves at the speed its owner last broadcast.
      if (remote) row["speed"] = formatFloat(remote_.at(entry->socketId).speed);
      ranking.push_back(std::move(row));
    }
    const FreeMotionUICtrl* hud = FreeMotionUICtrl::Instance.get();
    nlohmann::ordered_json line;
    line["rank"] = hud ? textOf(hud->racePlayerCount) : std::string();
    line["ranking"] = std::move(ranking);
    output_.line(now, "room", line);
  }

  bool recordShown() {
    // Looked up each frame until it is found, then kept.
    if (!recordPanel_) recordPanel_ = widgetNamed("endRecordPanel");
    return recordPanel_ && recordPanel_->activeInHierarchy();
  }

  void click(const std::string& name) {
    if (!clickButton(name)) output_.line(module_.time(), "ignored", name);
  }

  const RideOptions& options_;
  Module& module_;
  HostOutput& output_;
  // Declared before host_, so it is destroyed after it and outlives the callback that uses it.
  RiderSimulator rider_;
  HostConversation host_;
  std::string lastRecord_;
  bool ending_ = false;
  // Negative means not set, here and in recordShownAt_.
  double confirmAt_ = -1.0;
  double recordShownAt_ = -1.0;
  double nextLook_ = 0.0;
  double nextRanking_ = 0.0;
  struct Remote {
    std::string nickName;
    float speed = 0.0f;
  };
  std::map<std::string, Remote> remote_;
  rs::ObjectRef recordPanel_;
};

}  // namespace

bool isFreeRideNumber(const std::string& number) {
  const SceneRow* row = SceneCatalogue::forNumber(number);
  return row && row->activity == kActivity;
}

int runFreeRide(const RideOptions& options, const std::string& user, Module& module, HostOutput& output,
                HostViewer& viewer) {
  FreeRide ride(options, user, module, output, viewer);
  return ride.run();
}
