// The free ride room's HUD: live values, the workout clock, the rank text, the view, mute, chat and connection
// buttons, the exit dialog, and the record panel with the upload of the workout record from 0.5 on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kits/workout/ExitDialog.h"
#include "kits/workout/HudLayout.h"
#include "kits/workout/RecordPanel.h"
#include "kits/workout/RecordRules.h"
#include "kits/workout/WorkoutSession.h"
#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

class FreeMotionUICtrl : public rs::Behaviour<FreeMotionUICtrl> {
 public:
  static constexpr const char* kTypeName = "FreeMotionUICtrl";
  static const std::vector<rs::Operation<FreeMotionUICtrl>>& operations();

  /// The scene's HUD; set when it is created.
  static inline rs::InstanceRef<FreeMotionUICtrl> Instance;

  /// Seconds from beginTimeing to the first step of the local clock, and between steps.
  static constexpr double kFirstStep = 0.1;
  static constexpr double kStepEvery = 1.0;

  // The workout kit's pieces this HUD is made of, wired by buildFreeRideHud (FreeRideHud.h).
  WorkoutSession session;
  LiveValues live;
  ExitDialog exitDialog;
  RecordPanel record;
  NoticeParts notice;

  // Display widgets, under the names of the HUD's fields.
  rs::ComponentRef<rs::Text>& time = live.time;
  rs::ComponentRef<rs::Text>& secondTime = live.seconds;
  rs::ComponentRef<rs::Text>& playerSpeed = live.speed;
  rs::ComponentRef<rs::Text>& Cadence = live.cadence;
  rs::ComponentRef<rs::Text>& calorie = live.calorie;
  rs::ComponentRef<rs::Text>& distance = live.distance;
  rs::ComponentRef<rs::Text>& heartRateValue = live.heartRateValue;
  rs::ObjectRef& heartRate = live.heartRate;
  rs::ComponentRef<rs::Text>& kmhUnit = live.speedUnit;
  rs::ComponentRef<rs::Text>& kmUnit = live.distanceUnit;
  rs::ComponentRef<rs::Text>& endKmhUnit = record.speedUnit;
  rs::ComponentRef<rs::Text>& endKmUnit = record.distanceUnit;
  rs::ComponentRef<rs::Text> racePlayerCount;
  rs::ObjectRef UiPanel;
  rs::ObjectRef rankPanel;
  rs::ObjectRef changeAngleBtn;
  rs::ObjectRef& exitGameToast = exitDialog.toast;
  rs::ComponentRef<rs::Text>& toastTitle = exitDialog.title;
  rs::ObjectRef& endRecordPanel = record.panel;
  rs::ComponentRef<rs::Text>& recordTime = record.time;
  rs::ComponentRef<rs::Text>& recordSpeed = record.speed;
  rs::ComponentRef<rs::Text>& recordCalorie = record.calorie;
  rs::ComponentRef<rs::Text>& recordDistance = record.distance;
  rs::ComponentRef<rs::Text>& recordNickName = record.nickName;
  rs::ComponentRef<rs::RawImage>& recordAvatar = record.avatar;
  rs::ObjectRef& Tips = notice.panel;
  rs::ComponentRef<rs::Text>& TipsContent = notice.content;
  rs::ComponentRef<rs::Image> muteBtn;
  std::string mute = "mute";
  std::string unMute = "unMute";
  rs::ComponentRef<rs::Image> dmBtn;
  std::string dmOpenSprite = "dmOpen";
  std::string dmCloseSprite = "dmClose";
  rs::ComponentRef<rs::Image> bleStateBtn;
  std::string abdle = "abdle";
  std::string disble = "disble";

  // State; the session's fields under the HUD's names.
  int& timeSpend = session.totalSecond;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::string hourPart = "00";
  std::string minPart = "00";
  std::string& StartTime = session.StartTime;
  bool isUpData = false;
  bool rankPanelIsOut = false;
  std::string& Turns = session.Turns;
  int& maxHeart = session.maxHeart;
  bool& tenSecondFlag = session.tenSecondFlag;
  std::vector<std::string>& PaceList = session.PaceList;
  std::vector<std::string>& RpmList = session.RpmList;
  std::vector<std::string>& HeartList = session.HeartList;
  std::string cameraType = "0";
  bool dmIsClosed = false;

  void awake() override;
  /// Asks the host for the machine's connection state.
  void start() override;
  /// The tap that shows or hides the side panels, and the connection button's picture.
  void update() override;

  /// Where the reading rules write: the live values, both sets of unit labels, the session and the clock.
  RecordTargets readingTargets();
  /// The record the exit would upload now: the session's part, the shown distance (in kilometres), the shown
  /// calories and the room's machine kind. Throws FormatError for a distance in miles that is no number.
  SportRecord endRecord() const;
  /// The ride's end as a checkpoint keeps it; nothing while the shown distance is no number.
  std::optional<WorkoutSession::RecordDraft> recordDraft() const;

  // Called by the driver, the reading handler and the host.
  void beginTimeing();
  void cancelTime();
  void changeTime();
  /// The machine's elapsed seconds as the clock: an empty text or one that is no integer is logged and changes
  /// nothing.
  void formatTime(const std::string& _second);
  void exitRace();
  std::string obtainDateNow() const;
  void createRankPlayerAvator(rs::RawImage* g, const std::string& url);
  void showBleTips(const std::string& tips);

  // Button actions.
  void showExitGame();
  void hideExitGame();
  void showEndRecord() { exitRace(); }
  void goBackToLobby();
  void changeAngle();
  void bgMusicMute();
  void tagDmBtn();
  void connectToBle();

 private:
  /// The track's point, the ten-second sample and, with a new sample, the checkpoint; then the computer riders'
  /// schedule.
  void clockStep(int elapsed);
  void showClock();
  static void setSongButtons(bool active);
  static void closeRoom();
};
