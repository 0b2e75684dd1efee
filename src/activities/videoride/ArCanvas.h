// The video ride's HUD: live values, the workout clock, ten-second samples, the connection and mute buttons, the
// loading panel, the exit dialog and the record panel with its upload.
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

class ArCanvas : public rs::Behaviour<ArCanvas> {
 public:
  static constexpr const char* kTypeName = "ArCanvas";
  static const std::vector<rs::Operation<ArCanvas>>& operations();

  /// The scene's HUD; set when it is created, before any start of the scene runs.
  static inline rs::InstanceRef<ArCanvas> Instance;

  // The workout kit's pieces this HUD is made of, wired by buildArHud (ArHud.h).
  WorkoutSession session;
  LiveValues live;
  ExitDialog exitDialog;
  RecordPanel record;
  NoticeParts notice;

  // Display widgets, under the names of the HUD's fields.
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
  rs::ObjectRef UIElements;
  rs::ObjectRef loadPanel;
  rs::ObjectRef& endRecordPanel = record.panel;
  rs::ComponentRef<rs::Text>& recordTime = record.time;
  rs::ComponentRef<rs::Text>& recordSpeed = record.speed;
  rs::ComponentRef<rs::Text>& recordCalorie = record.calorie;
  rs::ComponentRef<rs::Text>& recordDistance = record.distance;
  rs::ComponentRef<rs::RawImage>& endPanelPlayerAvatar = record.avatar;
  rs::ComponentRef<rs::Text>& endPanelPlayerName = record.nickName;
  rs::ObjectRef& exitGameToast = exitDialog.toast;
  rs::ComponentRef<rs::Text>& toastTitle = exitDialog.title;
  rs::ObjectRef& Tips = notice.panel;
  rs::ComponentRef<rs::Text>& TipsContent = notice.content;
  rs::ComponentRef<rs::Image> muteBtn;
  std::string mute = "mute";
  std::string unMute = "unMute";
  rs::ComponentRef<rs::Image> bleStateBtn;
  std::string abdle = "abdle";
  std::string disble = "disble";

  // State: the clock texts, the HUD's own flags, and the session's fields under the HUD's names.
  std::string hourPart = "00";
  std::string minPart = "00";
  std::string secondPart = "00";
  int HourPart = 0;
  int& MinPart = session.MinPart;
  int& SecondPart = session.SecondPart;
  int& totalSecond = session.totalSecond;
  std::string& StartTime = session.StartTime;
  std::string& EndTime = session.EndTime;
  bool isEndGame = false;
  bool isUpdata = false;
  int& maxHeart = session.maxHeart;
  std::string& Turns = session.Turns;
  bool& tenSecondFlag = session.tenSecondFlag;
  std::vector<std::string>& PaceList = session.PaceList;
  std::vector<std::string>& RpmList = session.RpmList;
  std::vector<std::string>& HeartList = session.HeartList;

  void awake() override;
  void start() override;
  /// The connection button's picture, refreshed every fixed step.
  void fixedUpdate() override;

  /// Where the reading rules write: the live values (the unit labels stay as they are), the session and the clock.
  RecordTargets readingTargets();

  // Called by the driver.
  void beginTimeing();
  void cancelTime();
  void formatTime(const std::string& _second);
  void changeTime();
  void addDetailSportData(int second);
  /// What the end would hand to the upload now, and whether the 0.5 rule keeps it; none while the distance text
  /// is no number.
  std::optional<WorkoutSession::RecordDraft> recordDraft() const;
  void showBleTips(const std::string& tips);
  void createRankPlayerAvator(rs::RawImage* g, const std::string& url);

  // Button actions.
  void showExitGame();
  void hideExitGame();
  void exitScence();
  void goBackToApp();
  void goHomePage();
  void bgMusicMute();
  void connectToBle();
  void showRecordPanal();
  void coachShowRecordPanal();
  void hideAllElements();

 private:
  static void setArrow(bool active);
  /// Copies the shown distance, calorie and time into the record panel and fills its average speed.
  void fillRecordTexts();
  /// The record the record panel uploads: the session's part, the shown distance and calories, the host's device.
  SportRecord endRecord() const;
};
