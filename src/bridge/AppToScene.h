// The host bridge: stores the user info, accepts the scene number, routes readings and stops, talks back.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"

class AppToScene : public rs::Behaviour<AppToScene> {
 public:
  static constexpr const char* kTypeName = "AppToScene";
  static const std::vector<rs::Operation<AppToScene>>& operations();

  /// The live bridge; set when the component starts.
  static inline rs::InstanceRef<AppToScene> Instance;
  static inline bool isObtainSceneType = false;
  static inline bool bleConnectedState = false;
  /// The highest resistance level the machine takes; the lowest is 0.
  static constexpr int kMaxDrag = 100;

  /// A mode's reading or stop handler, reached by the name of its class operation
  /// ("movePlayer.obtainDataByApp"); modes register theirs with their scenes, and the scene catalogue says which
  /// handler serves the loaded scene. Absent handlers drop the call.
  using Handler = std::function<void(const std::string&)>;
  static void setHandler(const std::string& name, Handler handler);
  static void clearHandlers();
  static void resetState();
  /// The loading screen has started: a new visit, which accepts a scene number again, and the number that came
  /// before the screen could take it goes to it now.
  static void loadingScreenStarted();

  void start() override;

  // Inbound operations (called by the host by name).
  void obtainUserInfo(const std::string& info);
  void obtainLocalVideo(const std::string& video);
  void obtainSceneType(const std::string& sceneType);
  void obtainSceneId(const std::string& id);
  void isReadyBack(const std::string& ignored);
  void obtainBleData(const std::string& data);
  void deviceStopSport(const std::string& data);
  void obtainBleState(const std::string& state);
  void obtainCurruntBleSate(const std::string& state);
  /// A workout plan for the ride: the text of a .zwo, .erg or .mrc file, or the path of one. Handed to the plan
  /// player ("PlanPlayer.obtainWorkoutPlan"), before or during a ride.
  void obtainWorkoutPlan(const std::string& plan);

  // Outbound messages: the only senders of messages to the host.
  static void tellLoadSceneType();
  static bool tellBegin();
  static void tellMeBleState();
  static void tellAppConnectToBle();
  /// "changeDrag@" and the level; a level that is not a whole number from 0 to 100 is logged and not sent.
  static void tellBleChangeDrag(const std::string& drag);
  static void tellAppBack();
  /// "tcxFile@" and the full path of a workout's training file that has just been written.
  static void tellTcxFile(const std::string& path);
  /// Tells the host a FIT training file was written: "fitFile@" and its full path.
  static void tellFitFile(const std::string& path);

 private:
  static std::map<std::string, Handler>& handlers();
  static void route(const std::string& name, const std::string& data);
  /// Stops the loading screen's requests and has it open the scene of `sceneType`, then takes no more numbers.
  static void handToLoadingScreen(const std::string& sceneType);

  /// A scene number accepted while no loading screen had started yet; the next one to start takes it.
  static inline std::optional<std::string> pendingSceneType_;
};
