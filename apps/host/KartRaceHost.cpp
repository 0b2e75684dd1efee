#include "KartRaceHost.h"

#include <random>

#include "HostConversation.h"
#include "HostOutput.h"
#include "HostWidgets.h"
#include "PointerActions.h"
#include "RiderSimulator.h"
#include "activities/kart/KartModels.h"
#include "bridge/SceneData.h"
#include "module/Module.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

// How long the host waits for each stage, in seconds of module clock.
constexpr double kSceneWait = 120.0;
constexpr double kEndWait = 600.0;
// After the result shows, the host stays this long before it delivers the posts still running.
constexpr double kSettleSeconds = 3.0;
// The user's pace in the lobby: a look at the characters, the track, then the start.
constexpr double kPickCharacterAfter = 1.0;
constexpr double kPickTrackAfter = 1.5;
constexpr double kStartAfter = 2.5;
// Seconds between the user's turns, how long a turn is held, and how long the user takes to fire.
constexpr double kTurnEveryMin = 4.0;
constexpr double kTurnEveryMax = 10.0;
constexpr double kHoldMin = 0.4;
constexpr double kHoldMax = 1.2;
constexpr double kFireDelay = 0.7;
constexpr const char* kNoWeapon = "NullProp";

/// A widget looked up once (again at most once a second while missing): walking every widget each frame would
/// cost more than the race itself.
class WidgetLookup {
 public:
  explicit WidgetLookup(std::string name) : name_(std::move(name)) {}
  rs::SceneObject* get(double now) {
    if (!object_ && now >= nextLookup_) {
      object_ = widgetNamed(name_);
      if (!object_) nextLookup_ = now + 1.0;
    }
    return object_.get();
  }

 private:
  std::string name_;
  rs::ObjectRef object_;
  double nextLookup_ = 0.0;
};

class KartRace {
 public:
  KartRace(const RideOptions& options, const std::string& user, Module& module, HostOutput& output,
           HostViewer& viewer)
      : options_(options),
        module_(module),
        output_(output),
        rider_(riderOptionsFor(options)),
        choices_(options.riderSeed),
        host_(module, output, user, options.scene, options.realtime, &viewer) {}

  int run() {
    while (true) {
      host_.frame();
      if (host_.closed()) return host_.endWithoutRecord();
      if (host_.wentBack()) return host_.fail("the race went back to the app before its result");
      if (module_.activeScene() == "PropLobby") pickInLobby();
      if (!host_.begun()) {
        if (module_.time() > kSceneWait) return host_.fail("the race did not begin");
        continue;
      }
      streamRecords();
      steer();
      fire();
      const double now = module_.time();
      if (resultAt_ < 0 && result_.get(now) && result_.get(now)->activeInHierarchy()) resultAt_ = now;
      if (resultAt_ >= 0 && now >= resultAt_ + kSettleSeconds)
        return host_.endWithRecord({"Distance", "Calorie", "SpendTime"});
      if (now > host_.beginAt() + rider_.totalSeconds() + kEndWait) return host_.fail("the race did not finish");
    }
  }

 private:
  // A look at the characters, a character, a track, then the start button.
  void pickInLobby() {
    const double now = module_.time();
    if (lobbyAt_ < 0) lobbyAt_ = now;
    const double in = now - lobbyAt_;
    if (lobbyStep_ == 0 && in >= kPickCharacterAfter) {
      click("player" + std::to_string(options_.character));
      ++lobbyStep_;
    } else if (lobbyStep_ == 1 && in >= kPickTrackAfter) {
      click("scene" + std::to_string(options_.track));
      ++lobbyStep_;
    } else if (lobbyStep_ == 2 && in >= kStartAfter) {
      click("goToGameScene");
      ++lobbyStep_;
    }
  }

  // One record a second from the start of the race until the rider's workout is over.
  void streamRecords() {
    while (!rider_.done() && module_.time() + 1e-9 >= host_.beginAt() + rider_.sample().second + 1.0)
      module_.call("AppToScene", "obtainBleData", rider_.next());
  }

  // Now and then, while the race panel shows, the user holds a steering button for a moment.
  void steer() {
    const double now = module_.time();
    if (nextTurnAt_ < 0) nextTurnAt_ = now + uniform(kTurnEveryMin, kTurnEveryMax);
    if (held_ && now >= releaseAt_) {
      // A button that went with the race panel at the finish is let go of without a release.
      if (shows(*held_)) pointer(*held_, false);
      held_ = nullptr;
      nextTurnAt_ = now + uniform(kTurnEveryMin, kTurnEveryMax);
    }
    if (held_ || now < nextTurnAt_) return;
    WidgetLookup& side = uniform(0.0, 1.0) < 0.5 ? left_ : right_;
    if (!shows(side)) return;
    held_ = &side;
    pointer(side, true);
    releaseAt_ = now + uniform(kHoldMin, kHoldMax);
  }

  bool shows(WidgetLookup& widget) {
    const rs::SceneObject* object = widget.get(module_.time());
    return object && object->activeInHierarchy();
  }

  // A weapon shown on the fire button is fired a moment later.
  void fire() {
    const double now = module_.time();
    rs::SceneObject* picture = weapon_.get(now);
    const auto* image = picture ? picture->getComponent<rs::Image>() : nullptr;
    const bool holding = image && image->sprite != kNoWeapon;
    if (!holding) {
      fireAt_ = -1.0;
      return;
    }
    if (fireAt_ < 0) fireAt_ = now + kFireDelay;
    if (now < fireAt_) return;
    click("PlayerLaunchProps");
    fireAt_ = -1.0;
  }

  void pointer(WidgetLookup& button, bool down) {
    if (rs::SceneObject* object = button.get(module_.time())) applyPointer(*object, down ? "press" : "release");
  }

  void click(const std::string& name) {
    if (!clickButton(name)) output_.line(module_.time(), "ignored", name);
  }

  // mt19937's output sequence is fixed by the C++ standard, the library distributions are not: the same race on
  // every platform.
  double uniform(double low, double high) {
    return low + (high - low) * static_cast<double>(choices_() >> 8) * (1.0 / 16777216.0);
  }

  const RideOptions& options_;
  Module& module_;
  HostOutput& output_;
  RiderSimulator rider_;
  std::mt19937 choices_;
  HostConversation host_;
  double lobbyAt_ = -1.0;
  int lobbyStep_ = 0;
  double resultAt_ = -1.0;
  double nextTurnAt_ = -1.0;
  double releaseAt_ = 0.0;
  double fireAt_ = -1.0;
  WidgetLookup left_{"LeftButton"};
  WidgetLookup right_{"RightButton"};
  WidgetLookup* held_ = nullptr;
  WidgetLookup weapon_{"PropImg"};
  WidgetLookup result_{"resultPanle(Clone)"};
};

}  // namespace

std::string checkKartOptions(const RideOptions& options) {
  if (options.character < 0 || options.character >= KartModels::kCharacters)
    return "character must be from 0 to " + std::to_string(KartModels::kCharacters - 1);
  const int tracks = SceneData::Instance().GetDataRow();
  if (options.track < 0 || options.track >= tracks)
    return "track must be from 0 to " + std::to_string(tracks - 1);
  return {};
}

int runKartRace(const RideOptions& options, const std::string& user, Module& module, HostOutput& output,
                HostViewer& viewer) {
  KartRace race(options, user, module, output, viewer);
  const int status = race.run();
  viewer.holdOpen();
  return status;
}
