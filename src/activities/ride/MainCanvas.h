// The scenery ride's HUD: live values, the workout clock, ten-second samples, rankings, exit, record panel.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bridge/RankingClass.h"
#include "kits/workout/ExitDialog.h"
#include "kits/workout/HudLayout.h"
#include "kits/workout/RecordPanel.h"
#include "kits/workout/RecordRules.h"
#include "kits/workout/WorkoutSession.h"
#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

class MainCanvas : public rs::Behaviour<MainCanvas> {
 public:
  static constexpr const char* kTypeName = "MainCanvas";
  static const std::vector<rs::Operation<MainCanvas>>& operations();

  /// The scene's HUD; set when it is created.
  static inline rs::InstanceRef<MainCanvas> Instance;

  // The workout kit's pieces this HUD is made of, wired by buildRideHud (RideHud.h).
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
  rs::ComponentRef<rs::Text>& EndKmhUnit = record.speedUnit;
  rs::ComponentRef<rs::Text>& endKmUnit = record.distanceUnit;
  rs::ComponentRef<rs::Text> firstPlayer;
  rs::ComponentRef<rs::Text> secondPlayer;
  rs::ComponentRef<rs::Text> thirdPlayer;
  rs::ComponentRef<rs::Text> fourthPlayer;
  rs::ComponentRef<rs::Text> fifthPlayer;
  rs::ObjectRef UIElements;
  rs::ObjectRef& endRecordPanel = record.panel;
  rs::ComponentRef<rs::Text>& recordTime = record.time;
  rs::ComponentRef<rs::Text>& recordSpeed = record.speed;
  rs::ComponentRef<rs::Text>& recordCalorie = record.calorie;
  rs::ComponentRef<rs::Text>& recordDistance = record.distance;
  rs::ComponentRef<rs::RawImage>& endPanelPlayerAvatar = record.avatar;
  rs::ComponentRef<rs::Text>& endPanelPlayerName = record.nickName;
  rs::ObjectRef endPanelRank;
  rs::ComponentRef<rs::Text> endPanelFirstPlayer;
  rs::ComponentRef<rs::Text> endPanelSecondPlayer;
  rs::ComponentRef<rs::Text> endPanelThirdPlayer;
  rs::ComponentRef<rs::Text> endPanelFourthPlayer;
  rs::ComponentRef<rs::Text> endPanelFifthPlayer;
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

  // State: the clock texts, the ride's own flags, and the session's fields under the HUD's names.
  std::string hourPart = "00";
  std::string minPart = "00";
  std::string secondPart = "00";
  int HourPart = 0;
  int& MinPart = session.MinPart;
  int& SecondPart = session.SecondPart;
  int& totalSecond = session.totalSecond;
  std::string& StartTime = session.StartTime;
  std::string& EndTime = session.EndTime;
  bool isCompleteTheGame = false;
  bool signalBreak = false;
  bool isEndGame = false;
  bool isUpdata = false;
  int& maxHeart = session.maxHeart;
  std::string& Turns = session.Turns;
  bool& tenSecondFlag = session.tenSecondFlag;
  std::vector<std::string>& PaceList = session.PaceList;
  std::vector<std::string>& RpmList = session.RpmList;
  std::vector<std::string>& HeartList = session.HeartList;
  std::string cameraType = "0";

  void awake() override;
  void start() override;
  void update() override;

  /// Where the reading rules write: the live values, both sets of unit labels, the session and the clock.
  RecordTargets readingTargets();
  /// The record the record panel would upload now: the session's part, the shown distance (in kilometres), the
  /// shown calories and the scene's machine kind. Throws FormatError for a distance in miles that is no number.
  SportRecord endRecord() const;
  /// The ride's end as a checkpoint keeps it: `endRecord()`, kept by the 0.5 rule on the shown distance. Nothing
  /// while the shown distance is no number.
  std::optional<WorkoutSession::RecordDraft> recordDraft() const;

  // Called by the ride (movePlayer, playCtrl) and the host bridge.
  void beginTimeing();
  void cancelTime();
  void formatTime(const std::string& _second);
  void changeTime();
  void changeRank(const std::vector<RankingClass>& rankingList);
  void gameEndRank(const std::vector<RankingClass>& rankingList);
  void hideAllElements();
  void showGameEndPank();
  void showSignalToast();
  void exitScence();
  void addDetailSportData(int second);
  void showBleTips(const std::string& tips);
  void createRankPlayerAvator(rs::RawImage* g, const std::string& url);

  // Button actions.
  void showExitGame();
  void hideExitGame();
  void goBackToApp();
  void goHomePage();
  void bgMusicMute();
  void changeAngle();
  void connectToBle();
  void showRecordPanal();
  void coachShowRecordPanal();
  void coverCameraPosition(rs::SceneObject* camera);

 private:
  /// Shows or hides the music overlay's previous and next song buttons, when the overlay exists.
  static void setSongButtons(bool active);
  /// Copies the shown distance, calorie and time into the record panel and fills its average speed.
  void fillRecordTexts();
  /// The "1" or "0" camera place of the view table for the active scene and device.
  void placeRideCamera(rs::SceneObject& camera) const;
};
