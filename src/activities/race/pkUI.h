// The head-to-head race's HUD: the user's live values and clock, notices of other riders' finishes, the user's
// finish panel, and the connection, mute and back-to-lobby controls. Built from the workout kit (PkHud.h).
#pragma once

#include <string>
#include <vector>

#include "kits/workout/HudLayout.h"
#include "kits/workout/RecordRules.h"
#include "kits/workout/WorkoutSession.h"
#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"

namespace rs {
class Image;
class Text;
}  // namespace rs

class pkUI : public rs::Behaviour<pkUI> {
 public:
  static constexpr const char* kTypeName = "pkUI";
  static const std::vector<rs::Operation<pkUI>>& operations();

  /// The scene's HUD; set when it is created.
  static inline rs::InstanceRef<pkUI> Instance;

  // The workout kit's pieces this HUD is made of, wired by buildPkHud. The session keeps the elapsed seconds and
  // the turns only: a race keeps no samples, no checkpoint and no record.
  WorkoutSession session;
  LiveValues live;
  NoticeParts notice;

  rs::ComponentRef<rs::Text>& time = live.time;
  rs::ComponentRef<rs::Text>& secondText = live.seconds;
  rs::ComponentRef<rs::Text>& playerSpeed = live.speed;
  rs::ComponentRef<rs::Text>& cadence = live.cadence;
  rs::ComponentRef<rs::Text>& calorie = live.calorie;
  rs::ComponentRef<rs::Text>& distance = live.distance;
  rs::ComponentRef<rs::Text>& heartRateValue = live.heartRateValue;
  rs::ObjectRef& heartRate = live.heartRate;
  rs::ComponentRef<rs::Text>& kmhUnit = live.speedUnit;
  rs::ComponentRef<rs::Text>& kmUnit = live.distanceUnit;
  rs::ObjectRef& Tips = notice.panel;
  rs::ComponentRef<rs::Text>& TipsContent = notice.content;
  rs::ComponentRef<rs::Image> muteBtn;
  std::string mute = "mute";
  std::string unMute = "unMute";
  /// The user's finish panel.
  rs::ObjectRef tipsPanel;

  std::string hourPart = "00";
  std::string minPart = "00";
  std::string secondPart = "00";
  int HourPart = 0;
  /// Minutes within the hour.
  int MinPart = 0;
  int SecondPart = 0;
  int& totalSecond = session.totalSecond;
  std::string& StartTime = session.StartTime;
  std::string& Turns = session.Turns;

  void awake() override;
  void start() override;

  /// Where the reading rules write: the live values, the two live unit labels, the turns and the clock.
  RecordTargets readingTargets();

  /// The local clock: a step at once, then one every second until cancelled.
  void beginTimeing();
  void cancelTime();
  /// One step of the local clock: shows the texts of the step before, then counts one second.
  void changeTime();
  /// The machine's seconds `_second` take over the shown clock. A text that is no integer ends the call (FormatError).
  void formatTime(const std::string& _second);
  /// A notice for 2 s.
  void showBleTips(const std::string& tips);
  /// The user crossed the line.
  void showFinishPanel();

  // Controls.
  void bgMusicMute();
  void connectToBle();
  /// Leaves the race: closes the connection, stops the music and its panels, and opens the lobby through the
  /// loading screen. Once: a second press while the lobby is loading does nothing.
  void backToLobby();
  /// Closes the room server connection (a race uploads no workout record).
  void uploadData();

 private:
  bool leaving_ = false;
};
