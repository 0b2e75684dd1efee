#include "RideCommand.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "FreeRideRider.h"
#include "HostConversation.h"
#include "HostOutput.h"
#include "HostWidgets.h"
#include "KartRaceHost.h"
#include "PkRider.h"
#include "RiderSimulator.h"
#include "activities/videoride/ArInit.h"
#include "activities/videoride/SlopeGraph.h"
#include "activities/videoride/SmartVideoPlayer.h"
#include "bridge/SceneCatalogue.h"
#include "kits/plans/PlanFile.h"
#include "kits/plans/RiderResistance.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

// How long the host waits for each stage, in seconds of module clock.
constexpr double kSceneWait = 120.0;
constexpr double kEndWait = 600.0;
// The user looks at the final ranking this long before opening the record panel, and at the exit dialog before
// confirming.
constexpr double kReadSeconds = 2.0;
// After the record panel shows, the host stays this long before it delivers the posts still running.
constexpr double kSettleSeconds = 3.0;
// A video ride rides until its film ends, at most this long.
constexpr double kVideoRideMinutes = 24 * 60;
constexpr const char* kVideoRide = "videoride";
constexpr const char* kFreeRide = "freeride";

/// The row of activity `activity` that host scene number `number` opens; null for any other number.
const SceneRow* rowOf(const std::string& number, const std::string& activity) {
  const SceneRow* row = SceneCatalogue::forNumber(number);
  return row && row->activity == activity ? row : nullptr;
}

const SceneRow* rideRow(const std::string& number) { return rowOf(number, "ride"); }
const SceneRow* kartRow(const std::string& number) { return rowOf(number, "kart"); }
const SceneRow* videoRow(const std::string& number) { return rowOf(number, kVideoRide); }

/// The film's path as the host hands it over: absolute, as a file URL needs it.
std::string filmPath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? path : absolute.string();
}

bool isRowingNumber(const std::string& number) {
  const SceneRow* row = SceneCatalogue::forNumber(number);
  return row && row->rowing() && (row->activity == "ride" || isFreeRideNumber(number));
}

/// The root of the API's server ("http://127.0.0.1:8780"), where the reference service also serves pictures.
std::string serverRoot(const std::string& apiUrl) {
  const auto scheme = apiUrl.find("://");
  const auto slash = apiUrl.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return apiUrl.substr(0, slash);
}

std::string demoUser(const RideOptions& options, const ModuleSettings& settings) {
  const std::string api = settings.apiBaseUrl.empty() ? "http://127.0.0.1:8780/pedalix/new/api" : settings.apiBaseUrl;
  const std::string device = isRowingNumber(options.scene) ? "boat" : "bike";
  return "10086,骑行者小王," + serverRoot(api) + "/avatars/rider-blue.jpg,demo-token," + device;
}

class RideHost {
 public:
  RideHost(const RideOptions& options, const std::string& user, Module& module, HostOutput& output,
           HostViewer& viewer)
      : options_(options),
        module_(module),
        output_(output),
        viewer_(viewer),
        rider_(riderOptionsFor(options)),
        host_(module, output, user, options.scene, options.realtime, &viewer),
        video_(videoRow(options.scene) != nullptr) {
    viewer_.onKey = [this](const std::string& key) { return changeSpeed(key); };
    host_.onLevel = [this](int level) { rider_.setResistance(level); };
    if (!options.plan.empty()) host_.handOverPlan(filmPath(options.plan));
    if (video_) watchFilm();
  }
  ~RideHost() {
    viewer_.onKey = nullptr;
    if (logReceiver_ != 0) rs::Log::removeReceiver(logReceiver_);
  }
  RideHost(const RideHost&) = delete;
  RideHost& operator=(const RideHost&) = delete;

  int run() {
    while (true) {
      host_.frame();
      if (!rideError_.empty()) return host_.fail(rideError_);
      if (host_.closed() || host_.wentBack()) return host_.endWithoutRecord();
      if (!host_.begun()) {
        if (module_.time() > kSceneWait) return host_.fail("the ride did not begin");
        continue;
      }
      writeSlopeGraph();
      streamRecords();
      endWorkout();
      if (recordShownAt_ < 0 && shown(recordPanel_)) recordShownAt_ = module_.time();
      if (recordShownAt_ >= 0 && module_.time() >= recordShownAt_ + kSettleSeconds)
        return host_.endWithRecord(
            {"recordTime", "recordSpeed", "recordCalorie", "recordDistance", "endPanelPlayerName"});
      if (module_.time() > host_.beginAt() + rider_.totalSeconds() + kEndWait)
        return host_.fail("the workout did not end");
    }
  }

 private:
  /// The video ride's film: handed over with the scene number and given up on as soon as the module says it cannot
  /// play (the ride would stay on its loading panel for good) or the route cannot be ridden. Off the wall clock the module's clock waits for the
  /// film to open.
  void watchFilm() {
    host_.handOverFilm(filmPath(options_.video));
    logReceiver_ = rs::Log::addReceiver([this](const std::string& line, const std::string&, rs::LogKind kind) {
      if (kind != rs::LogKind::Error || !rideError_.empty()) return;
      if (line.starts_with(SmartVideoPlayer::kErrorPrefix) || line.starts_with(SmartVideoPlayer::kNoVideo))
        rideError_ = "the film cannot play: " + line;
      // The scene goes back to the host: the ride will not begin.
      if (line.starts_with(ArInit::kNoRoute)) rideError_ = "the route cannot be ridden: " + line;
    });
  }

  void writeSlopeGraph() {
    if (slopeWritten_ || options_.slopePng.empty()) return;
    rs::SceneObject* strip = lookUp(slopePanel_);
    const SlopeGraph* graph = strip ? strip->getComponent<SlopeGraph>() : nullptr;
    if (!graph || !graph->slopeTexture || graph->distances.empty()) return;
    slopeWritten_ = true;
    if (!graph->slopeTexture->writePng(options_.slopePng))
      std::cerr << "ride: cannot write the slope graph to " << options_.slopePng << '\n';
  }

  // In the live window, Up and Down speed the built-in rider up and down.
  bool changeSpeed(const std::string& key) {
    constexpr double kStep = 2.0;
    if (key != "Up" && key != "Down") return false;
    rider_.setSpeed(rider_.options().speed + (key == "Up" ? kStep : -kStep));
    std::cerr << "ride: speed " << rider_.options().speed << " " << (options_.unit == "mi" ? "mph" : "km/h") << '\n';
    return true;
  }

  // One record a second from the start of the ride until the workout is over.
  void streamRecords() {
    if (ending_) return;
    while (!rider_.done() && module_.time() + 1e-9 >= host_.beginAt() + rider_.sample().second + 1.0) {
      lastRecord_ = rider_.next();
      module_.call("AppToScene", "obtainBleData", lastRecord_);
    }
  }

  void endWorkout() {
    const double now = module_.time();
    if (!ending_) {
      if (shown(rankPanel_)) {
        ending_ = true;
        pending_ = "showRecordPanal";
        pendingAt_ = now + kReadSeconds;
      } else if (rider_.done() && now >= host_.beginAt() + rider_.totalSeconds() + 1.0) {
        ending_ = true;
        stopMachine();
      }
      return;
    }
    if (pending_.empty() || now < pendingAt_) return;
    const std::string button = std::move(pending_);
    pending_.clear();
    click(button);
    if (button == "showExitGame") {
      pending_ = "exitScence";
      pendingAt_ = now + kReadSeconds;
    }
  }

  /// A panel the host watches for, looked up by name once it exists.
  struct Panel {
    std::string name;
    rs::ObjectRef object;
    double nextLookup = 0.0;
  };

  /// The panel's object, looked up once (again at most once a second while missing, each panel on its own), since
  /// walking every widget each frame would cost more than the ride itself; null while there is none.
  rs::SceneObject* lookUp(Panel& panel) {
    if (!panel.object && module_.time() >= panel.nextLookup) {
      panel.object = widgetNamed(panel.name);
      if (!panel.object) panel.nextLookup = module_.time() + 1.0;
    }
    return panel.object.get();
  }

  /// Whether the panel is up.
  bool shown(Panel& panel) {
    const rs::SceneObject* object = lookUp(panel);
    return object && object->activeInHierarchy();
  }

  void stopMachine() {
    // The video ride takes the machine's stop as a reading: the user then leaves through the exit dialog.
    if (video_) module_.call("AppToScene", "deviceStopSport", lastRecord_);
    if (options_.exit || video_) {
      click("showExitGame");
      pending_ = "exitScence";
      pendingAt_ = module_.time() + kReadSeconds;
      return;
    }
    module_.call("AppToScene", "deviceStopSport", lastRecord_);
  }

  void click(const std::string& name) {
    if (!clickButton(name)) output_.line(module_.time(), "ignored", name);
  }

  const RideOptions& options_;
  Module& module_;
  HostOutput& output_;
  HostViewer& viewer_;
  RiderSimulator rider_;
  HostConversation host_;
  bool video_ = false;
  int logReceiver_ = 0;
  std::string rideError_;
  bool slopeWritten_ = false;
  bool ending_ = false;
  double recordShownAt_ = -1.0;
  std::string lastRecord_;
  std::string pending_;
  double pendingAt_ = 0.0;
  Panel rankPanel_{"endPanelRank", {}, 0.0};
  Panel recordPanel_{"endRecordPanel", {}, 0.0};
  Panel slopePanel_{"graphPanel", {}, 0.0};
};

}  // namespace

std::string sceneNumbersOf(const std::string& activity) {
  std::vector<int> numbers;
  for (const SceneRow& row : SceneCatalogue::rows())
    if (row.activity == activity)
      for (const SceneNumber& n : row.numbers) numbers.push_back(std::stoi(n.number));
  std::sort(numbers.begin(), numbers.end());
  std::string out;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += i + 1 == numbers.size() ? " or " : ", ";
    out += std::to_string(numbers[i]);
  }
  return out;
}

CLI::App* addRideCommand(CLI::App& app, RideOptions& o) {
  CLI::App* ride = app.add_subcommand(
      "ride", "act as the host app of one scenery ride, video ride, free ride room or kart race with a built-in rider");
  ride->fallthrough();
  ride->add_option("--scene", o.scene,
                   "scene number of a scenery ride (12 is bike1), a video ride (18 to 22), a free ride room (6, 10, 15), "
                   "the prop lobby (2) or the race lobby (11)")
      ->required();
  ride->add_option_function<double>(
      "--minutes",
      [&o](double minutes) {
        o.minutes = minutes;
        o.minutesGiven = true;
      },
      "length of the workout on the machine (a video ride: until its film ends)");
  ride->add_option("--video", o.video, "the film of a video ride");
  ride->add_option("--slope-png", o.slopePng, "write a video ride's slope graph as a PNG when it begins");
  ride->add_option("--speed", o.speed, "speed ridden around, in the unit of --unit per hour");
  ride->add_option("--unit", o.unit, "km or mi: what the machine reports");
  ride->add_flag("--machine-clock", o.machineClock, "the machine reports its own workout seconds");
  ride->add_flag("--resistance-control", o.resistanceControl, "the machine's resistance can be set from the module");
  ride->add_option("--plan", o.plan, "a workout plan (.zwo, .erg or .mrc) that sets the machine's resistance");
  ride->add_option("--slope-resistance", o.slopeResistance,
                   "BASE,PERCENT: a scenery or video ride's level follows the road, BASE on the flat and PERCENT "
                   "levels more per 1 % of climb");
  ride->add_option("--user", o.user, "user info: account id,nickname,picture URL,token,device type");
  ride->add_flag("--exit", o.exit, "end with the user's confirmed exit instead of the machine's stop");
  ride->add_option("--rider-seed", o.riderSeed, "seed of the built-in rider's variation and the user's choices");
  ride->add_option("--character", o.character, "prop lobby: the character the user picks (0 to 10)");
  ride->add_option("--track", o.track, "prop lobby: the track the user picks (0 is the scene table's first)");
  ride->add_option("--room", o.room, "race lobby (11): the room the user joins");
  return ride;
}

// A plan is for the rides with the resistance panel, and is read here first so a broken one ends the host at once.
std::string checkResistanceOptions(const RideOptions& options) {
  const bool video = videoRow(options.scene) != nullptr;
  if (!options.slopeResistance.empty()) {
    if (!video && !rideRow(options.scene)) return "--slope-resistance is for a scenery ride or a video ride";
    if (!SlopeSetting::parse(options.slopeResistance))
      return "--slope-resistance needs BASE,PERCENT: a whole BASE from 0 to 100 and PERCENT from 0 to 100";
  }
  if (options.plan.empty()) return {};
  if (!video && !rideRow(options.scene) && !isFreeRideNumber(options.scene))
    return "--plan is for a scenery ride, a video ride or a free ride room";
  try {
    PlanFile::read(options.plan);
  } catch (const PlanError& e) {
    return std::string("the plan cannot be played: ") + e.what();
  }
  return {};
}

std::string checkRideOptions(const RideOptions& options) {
  if (std::string problem = checkResistanceOptions(options); !problem.empty()) return problem;
  if (videoRow(options.scene)) {
    if (options.video.empty()) return "a video ride needs its film: --video FILE";
    // The host hands the film over as the first comma-separated field of its message.
    if (options.video.find(',') != std::string::npos) return "the film's path cannot hold a comma: " + options.video;
    return checkRiderOptions(options);
  }
  if (!options.video.empty() || !options.slopePng.empty()) return "--video and --slope-png are for a video ride";
  if (kartRow(options.scene)) {
    if (std::string problem = checkKartOptions(options); !problem.empty()) return problem;
    return checkRiderOptions(options);
  }
  if (isRaceLobby(options.scene)) return checkRiderOptions(options);
  if (!rideRow(options.scene) && !isFreeRideNumber(options.scene))
    return "scene must be the number of a scenery ride (" + sceneNumbersOf("ride") + "), of a video ride (" +
           sceneNumbersOf(kVideoRide) + "), of a free ride room (" + sceneNumbersOf(kFreeRide) +
           "), of the prop lobby (" + sceneNumbersOf("kart") + ") or of the race lobby (11)";
  return checkRiderOptions(options);
}

RiderOptions riderOptionsFor(const RideOptions& o) {
  RiderOptions r;
  r.minutes = videoRow(o.scene) && !o.minutesGiven ? kVideoRideMinutes : o.minutes;
  r.speed = o.speed;
  r.unit = o.unit;
  r.machineClock = o.machineClock;
  r.resistanceControl = o.resistanceControl || !o.plan.empty() || !o.slopeResistance.empty();
  r.device = isRowingNumber(o.scene) ? "boat" : "bike";
  r.seed = o.riderSeed;
  return r;
}

std::string checkRiderOptions(const RideOptions& options) {
  RiderOptions rider;
  rider.minutes = options.minutes;
  rider.speed = options.speed;
  rider.unit = options.unit;
  return RiderSimulator::checkOptions(rider);
}

int runRide(const RideOptions& options, const ModuleSettings& settings, const ViewOptions& view) {
  if (const std::string problem = checkRiderOptions(options); !problem.empty()) {
    std::cerr << "ride: " << problem << '\n';
    return 2;
  }
  HostOutput output(std::cout);
  ModuleSettings withSlope = settings;
  if (const auto slope = SlopeSetting::parse(options.slopeResistance)) {
    withSlope.slopeBase = slope->base;
    withSlope.slopePerPercent = slope->perPercent;
  }
  Module module(withSlope);
  // The module's scene catalogue knows which numbers open a scenery ride and which the prop lobby.
  if (const std::string problem = checkRideOptions(options); !problem.empty()) {
    std::cerr << "ride: " << problem << '\n';
    return 2;
  }
  HostViewer viewer(module, output, view);
  RideOptions paced = options;
  paced.realtime = options.realtime || viewer.windowOpen();
  module.engine().setWaitsForWorkers(!paced.realtime);
  const std::string user = options.user.empty() ? demoUser(options, settings) : options.user;
  if (kartRow(options.scene)) return runKartRace(paced, user, module, output, viewer);
  if (isFreeRideNumber(options.scene)) {
    const int status = runFreeRide(paced, user, module, output, viewer);
    viewer.holdOpen();
    return status;
  }
  if (isRaceLobby(options.scene)) return runPkRace(paced, user, module, output, viewer);
  RideHost host(paced, user, module, output, viewer);
  const int status = host.run();
  viewer.holdOpen();
  return status;
}
