/*
 * Plays one race as a loop over module frames. Each pass runs a frame, checks for a closed window
 * or a return to the app, and then works on the current stage: joining the room, waiting for the
 * start, or streaming the rider's records until the result has been up for a moment. The stages
 * move forward only, and each has its own limit on the module clock. The result panel's rows are
 * read at the very end and become the final output line.
 */
#include "PkRider.h"

#include "HostConversation.h"
#include "HostOutput.h"
#include "HostWidgets.h"
#include "RiderSimulator.h"
#include "activities/race/endRankItem.h"
#include "bridge/ConfigP.h"
#include "bridge/SceneCatalogue.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "module/Module.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

// How long the host waits for each stage, in seconds of module clock.
constexpr double kJoinWait = 60.0;
constexpr double kFillWait = 300.0;
constexpr double kEndWait = 600.0;
// The user looks at the lobby this long before pressing the room's button, and at the result before leaving.
constexpr double kLookSeconds = 1.0;
constexpr double kSettleSeconds = 2.0;

class PkRace {
 public:
  PkRace(const RideOptions& options, const std::string& user, Module& module, HostOutput& output, HostViewer& viewer)
      : options_(options),
        module_(module),
        output_(output),
        rider_(riderOptionsFor(options)),
        // The room keeps the server's wall-clock timing, so the race is paced to the wall clock like a free ride.
        host_(module, output, user, options.scene, true, &viewer) {}

  int run() {
    while (true) {
      host_.frame();
      if (host_.closed()) return host_.endWithoutRecord();
      if (host_.wentBack()) return host_.fail("the race went back to the app before its result");
      const double now = module_.time();
      if (!joined_) {
        // Counted from zero on the module clock, so loading the lobby uses up part of this limit.
        if (now > kJoinWait) return host_.fail("the room " + options_.room + " was not joined");
        join(now);
        continue;
      }
      if (!host_.begun()) {
        // Counted from the join, not from the start: a room joined at 20 s may fill until 320 s.
        if (now > joinedAt_ + kFillWait) return host_.fail("the race did not begin");
        continue;
      }
      streamRecords();
      // Set once, at the first frame that shows the panel, so the settling time is not restarted
      // by later frames.
      if (resultAt_ < 0 && shownWidget("endRankPanel")) resultAt_ = now;
      if (resultAt_ >= 0 && now >= resultAt_ + kSettleSeconds) return endWithResult();
      if (now > host_.beginAt() + kEndWait) return host_.fail("the race did not finish");
    }
  }

 private:
  // Once the lobby's room server has given the user an id, the user presses the room's button; once the room
  // panel shows, the user is in.
  void join(double now) {
    if (module_.activeScene() != "Lobby" || !RaceSocketCtrl::Instance || !RaceSocketCtrl::Instance->socketIO.connected())
      return;
    if (lobbyAt_ < 0) lobbyAt_ = now;
    if (!pressed_ && now >= lobbyAt_ + kLookSeconds) {
      pressed_ = clickButton(options_.room + "/Button");
      if (!pressed_) {
        output_.line(now, "ignored", options_.room + "/Button");
        // A click that did not land restarts the look: if the user reached the lobby at 4 s and
        // the try at 5 s fails, the next comes at 6 s, until `kJoinWait` ends the run.
        lobbyAt_ = now;
      }
    }
    if (pressed_ && shownWidget("lobbyRoomPanel")) {
      joined_ = true;
      joinedAt_ = now;
      output_.line(now, "joined", options_.room);
    }
  }

  void streamRecords() {
    // A sample whose second is 4 goes out once the clock is 5 s past the start. The small
    // tolerance keeps rounding from delaying a record by a frame, and the loop catches up when one
    // frame spans several seconds.
    while (!rider_.done() && module_.time() + 1e-9 >= host_.beginAt() + rider_.sample().second + 1.0)
      module_.call("AppToScene", "obtainBleData", rider_.next());
  }

  bool shownWidget(const std::string& name) {
    const rs::SceneObject* object = widgetNamed(name);
    return object && object->activeInHierarchy();
  }

  int endWithResult() {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    // Without a rank box the list stays empty, and the race still ends with status 0.
    if (rs::SceneObject* box = widgetNamed("endRankBox")) {
      for (const auto& child : box->children()) {
        const auto* row = child->getComponent<endRankItem>();
        if (!row) continue;
        const auto text = [](const rs::ComponentRef<rs::Text>& t) { return t ? t->text : std::string(); };
        rows.push_back({{"rank", text(row->index)},
                        {"nickName", text(row->nickName)},
                        {"spendTime", text(row->spendTime)},
                        {"socketId", row->socketId}});
      }
    }
    output_.line(module_.time(), "race", rows);
    return 0;
  }

  const RideOptions& options_;
  Module& module_;
  HostOutput& output_;
  RiderSimulator rider_;
  HostConversation host_;
  // Negative times mean that the moment has not come yet.
  double lobbyAt_ = -1.0;
  bool pressed_ = false;
  bool joined_ = false;
  double joinedAt_ = 0.0;
  double resultAt_ = -1.0;
};

}  // namespace

bool isRaceLobby(const std::string& number) {
  // A number the catalogue does not know gives null and so counts as no race lobby.
  const SceneRow* row = SceneCatalogue::forNumber(number);
  return row && row->scene == "Lobby";
}

int runPkRace(const RideOptions& options, const std::string& user, Module& module, HostOutput& output,
              HostViewer& viewer) {
  PkRace race(options, user, module, output, viewer);
  const int status = race.run();
  viewer.holdOpen();
  return status;
}
