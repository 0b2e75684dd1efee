#include "RideCommand.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <iostream>
#include <thread>

#include "HostOutput.h"
#include "PendingUploads.h"
#include "RiderSimulator.h"
#include "StateDump.h"
#include "bridge/SceneCatalogue.h"
#include "platform/SceneObject.h"
#include "platform/Widgets.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the host waits for each stage, in seconds of module clock.
constexpr double kSceneWait = 120.0;
constexpr double kEndWait = 600.0;
// The user looks at the final ranking this long before opening the record panel, and at the exit dialog before
// confirming.
constexpr double kReadSeconds = 2.0;
// After the record panel shows, the host stays this long before it delivers the posts still running.
constexpr double kSettleSeconds = 3.0;

/// The row of a scenery ride that host scene number `number` opens; null for any other number.
const SceneRow* rideRow(const std::string& number) {
  const SceneRow* row = SceneCatalogue::forNumber(number);
  return row && row->activity == "ride" ? row : nullptr;
}

/// The scenery rides' numbers in increasing order, for the usage text: "3, 4, … 16 or 17".
std::string rideNumbers() {
  std::vector<int> numbers;
  for (const SceneRow& row : SceneCatalogue::rows())
    if (row.activity == "ride")
      for (const SceneNumber& n : row.numbers) numbers.push_back(std::stoi(n.number));
  std::sort(numbers.begin(), numbers.end());
  std::string out;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += i + 1 == numbers.size() ? " or " : ", ";
    out += std::to_string(numbers[i]);
  }
  return out;
}

bool isRowingNumber(const std::string& number) {
  const SceneRow* row = rideRow(number);
  return row && row->rowing();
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

/// The widget object called `name` (or ending in "/name"), the active one when several match; null when none.
rs::SceneObject* widgetNamed(const std::string& name) {
  rs::SceneObject* found = nullptr;
  for (rs::Widget* widget : allWidgets()) {
    const std::string path = widgetPath(*widget);
    const bool match = widget->object().name() == name ||
                       (path.size() > name.size() && path.ends_with("/" + name));
    if (!match) continue;
    if (widget->object().activeInHierarchy()) return &widget->object();
    if (!found) found = &widget->object();
  }
  return found;
}

std::string textOf(const std::string& name) {
  const rs::SceneObject* object = widgetNamed(name);
  const auto* text = object ? object->getComponent<rs::Text>() : nullptr;
  return text ? text->text : std::string();
}

class RideHost {
 public:
  RideHost(const RideOptions& options, const ModuleSettings& settings, Module& module, HostOutput& output,
           HostViewer& viewer)
      : options_(options), module_(module), output_(output), viewer_(viewer), rider_(riderOptions(options)) {
    user_ = options.user.empty() ? demoUser(options, settings) : options.user;
    viewer_.onKey = [this](const std::string& key) { return changeSpeed(key); };
  }
  ~RideHost() { viewer_.onKey = nullptr; }

  int run() {
    wire();
    wallStart_ = Clock::now();
    while (true) {
      frame();
      if (closed_) return finish(false);
      handleMessages();
      if (backToApp_) return finish(false);
      if (beginAt_ < 0) {
        if (module_.time() > kSceneWait) return fail("the ride did not begin");
        continue;
      }
      streamRecords();
      endWorkout();
      if (recordShownAt_ < 0 && shown(recordPanel_, "endRecordPanel")) recordShownAt_ = module_.time();
      if (recordShownAt_ >= 0 && module_.time() >= recordShownAt_ + kSettleSeconds) return finish(true);
      if (module_.time() > beginAt_ + rider_.totalSeconds() + kEndWait) return fail("the workout did not end");
    }
  }

 private:
  static RiderOptions riderOptions(const RideOptions& o) {
    RiderOptions r;
    r.minutes = o.minutes;
    r.speed = o.speed;
    r.unit = o.unit;
    r.machineClock = o.machineClock;
    r.resistanceControl = o.resistanceControl;
    r.device = isRowingNumber(o.scene) ? "boat" : "bike";
    r.seed = o.riderSeed;
    return r;
  }

  void wire() {
    module_.setHostListener([this](const std::string& message) {
      output_.line(module_.time(), "host", message);
      messages_.push_back(message);
    });
    printScenes(module_, output_);
  }

  void frame() {
    module_.frame();
    if (viewer_.active() && !viewer_.afterFrame()) closed_ = true;
    if (options_.realtime) std::this_thread::sleep_until(wallStart_ + std::chrono::duration<double>(module_.time()));
  }

  // In the live window, Up and Down speed the built-in rider up and down.
  bool changeSpeed(const std::string& key) {
    constexpr double kStep = 2.0;
    if (key != "Up" && key != "Down") return false;
    rider_.setSpeed(rider_.options().speed + (key == "Up" ? kStep : -kStep));
    std::cerr << "ride: speed " << rider_.options().speed << " " << (options_.unit == "mi" ? "mph" : "km/h") << '\n';
    return true;
  }

  // The host app's side of the conversation: user info and scene number when asked, the machine connected.
  void handleMessages() {
    while (!messages_.empty()) {
      const std::string message = std::move(messages_.front());
      messages_.pop_front();
      if (message == "loadSceneType" && !askedScene_) {
        askedScene_ = true;
        module_.call("AppToScene", "obtainUserInfo", user_);
        module_.call("AppToScene", "obtainSceneType", options_.scene);
      } else if (message == "tellMeBleState") {
        module_.call("AppToScene", "obtainBleState", "true");
      } else if (message == "gameBegin" && beginAt_ < 0) {
        beginAt_ = module_.time();
      } else if (message == "backToApp") {
        backToApp_ = true;
      }
    }
  }

  // One record a second from the start of the ride until the workout is over.
  void streamRecords() {
    if (ending_) return;
    while (!rider_.done() && module_.time() + 1e-9 >= beginAt_ + rider_.sample().second + 1.0) {
      lastRecord_ = rider_.next();
      module_.call("AppToScene", "obtainBleData", lastRecord_);
    }
  }

  void endWorkout() {
    const double now = module_.time();
    if (!ending_) {
      if (shown(rankPanel_, "endPanelRank")) {
        ending_ = true;
        pending_ = "showRecordPanal";
        pendingAt_ = now + kReadSeconds;
      } else if (rider_.done() && now >= beginAt_ + rider_.totalSeconds() + 1.0) {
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

  /// Whether the panel `name` is up. The panel is looked up once (again at most once a second while missing),
  /// since walking every widget each frame would cost more than the ride itself.
  bool shown(rs::ObjectRef& panel, const std::string& name) {
    if (!panel && module_.time() >= nextLookup_) {
      panel = widgetNamed(name);
      if (!panel) nextLookup_ = module_.time() + 1.0;
    }
    return panel && panel->activeInHierarchy();
  }

  void stopMachine() {
    if (options_.exit) {
      click("showExitGame");
      pending_ = "exitScence";
      pendingAt_ = module_.time() + kReadSeconds;
      return;
    }
    module_.call("AppToScene", "deviceStopSport", lastRecord_);
  }

  void click(const std::string& name) {
    rs::SceneObject* object = widgetNamed(name);
    auto* button = object ? object->getComponent<rs::Button>() : nullptr;
    if (!button || !object->activeInHierarchy() || !button->interactable) {
      output_.line(module_.time(), "ignored", name);
      return;
    }
    button->click();
  }

  int finish(bool withRecord) {
    nlohmann::ordered_json record = nullptr;
    if (withRecord) {
      deliverPendingUploads();
      record = nlohmann::ordered_json::object();
      for (const char* name : {"recordTime", "recordSpeed", "recordCalorie", "recordDistance", "endPanelPlayerName"})
        record[name] = textOf(name);
    }
    output_.line(module_.time(), "record", record);
    return 0;
  }

  int fail(const std::string& reason) {
    std::cerr << "ride: " << reason << " by " << module_.time() << " s of module clock\n";
    return 1;
  }

  const RideOptions& options_;
  Module& module_;
  HostOutput& output_;
  HostViewer& viewer_;
  RiderSimulator rider_;
  bool closed_ = false;
  std::string user_;
  std::deque<std::string> messages_;
  Clock::time_point wallStart_;
  bool askedScene_ = false;
  bool backToApp_ = false;
  bool ending_ = false;
  double beginAt_ = -1.0;
  double recordShownAt_ = -1.0;
  std::string lastRecord_;
  std::string pending_;
  double pendingAt_ = 0.0;
  rs::ObjectRef rankPanel_;
  rs::ObjectRef recordPanel_;
  double nextLookup_ = 0.0;
};

}  // namespace

CLI::App* addRideCommand(CLI::App& app, RideOptions& o) {
  CLI::App* ride = app.add_subcommand("ride", "act as the host app of one scenery-ride workout with a built-in rider");
  ride->fallthrough();
  ride->add_option("--scene", o.scene, "scene number of a scenery ride (12 is bike1)")->required();
  ride->add_option("--minutes", o.minutes, "length of the workout on the machine");
  ride->add_option("--speed", o.speed, "speed ridden around, in the unit of --unit per hour");
  ride->add_option("--unit", o.unit, "km or mi: what the machine reports");
  ride->add_flag("--machine-clock", o.machineClock, "the machine reports its own workout seconds");
  ride->add_flag("--resistance-control", o.resistanceControl, "the machine's resistance can be set from the module");
  ride->add_option("--user", o.user, "user info: account id,nickname,picture URL,token,device type");
  ride->add_flag("--exit", o.exit, "end with the user's confirmed exit instead of the machine's stop");
  ride->add_option("--rider-seed", o.riderSeed, "seed of the built-in rider's variation");
  return ride;
}

std::string checkRideOptions(const RideOptions& options) {
  if (!rideRow(options.scene)) return "scene must be the number of a scenery ride: " + rideNumbers();
  return checkRiderOptions(options);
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
  Module module(settings);
  // The module's scene catalogue knows which numbers open a scenery ride.
  if (const std::string problem = checkRideOptions(options); !problem.empty()) {
    std::cerr << "ride: " << problem << '\n';
    return 2;
  }
  HostViewer viewer(module, output, view);
  RideOptions paced = options;
  paced.realtime = options.realtime || viewer.windowOpen();
  int status = 0;
  {
    RideHost host(paced, settings, module, output, viewer);
    status = host.run();
    viewer.holdOpen();
  }
  module.setHostListener(nullptr);
  module.setSceneListener(nullptr);
  return status;
}
