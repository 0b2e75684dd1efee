// The scenery ride's HUD: live values, the workout clock, ten-second samples, rankings, exit, record panel.
#pragma once

#include <string>
#include <vector>

#include "bridge/RankingClass.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/Widgets.h"
#include "ride/TenSecondSamples.h"
#include "ride/WorkoutClock.h"

class MainCanvas : public rs::Behaviour<MainCanvas> {
 public:
  static constexpr const char* kTypeName = "MainCanvas";
  static const std::vector<rs::Operation<MainCanvas>>& operations();

  /// The scene's HUD; set when it is created.
  static inline MainCanvas* Instance = nullptr;

  // Display widgets, wired by buildRideHud (RideHud.h); children of the HUD, they live as long as it does.
  rs::Text* time = nullptr;
  rs::Text* secondText = nullptr;
  rs::Text* playerSpeed = nullptr;
  rs::Text* cadence = nullptr;
  rs::Text* calorie = nullptr;
  rs::Text* distance = nullptr;
  rs::Text* heartRateValue = nullptr;
  rs::SceneObject* heartRate = nullptr;
  rs::Text* kmhUnit = nullptr;
  rs::Text* kmUnit = nullptr;
  rs::Text* EndKmhUnit = nullptr;
  rs::Text* endKmUnit = nullptr;
  rs::Text* firstPlayer = nullptr;
  rs::Text* secondPlayer = nullptr;
  rs::Text* thirdPlayer = nullptr;
  rs::Text* fourthPlayer = nullptr;
  rs::Text* fifthPlayer = nullptr;
  rs::SceneObject* UIElements = nullptr;
  rs::SceneObject* endRecordPanel = nullptr;
  rs::Text* recordTime = nullptr;
  rs::Text* recordSpeed = nullptr;
  rs::Text* recordCalorie = nullptr;
  rs::Text* recordDistance = nullptr;
  rs::RawImage* endPanelPlayerAvatar = nullptr;
  rs::Text* endPanelPlayerName = nullptr;
  rs::SceneObject* endPanelRank = nullptr;
  rs::Text* endPanelFirstPlayer = nullptr;
  rs::Text* endPanelSecondPlayer = nullptr;
  rs::Text* endPanelThirdPlayer = nullptr;
  rs::Text* endPanelFourthPlayer = nullptr;
  rs::Text* endPanelFifthPlayer = nullptr;
  rs::SceneObject* exitGameToast = nullptr;
  rs::Text* toastTitle = nullptr;
  rs::SceneObject* Tips = nullptr;
  rs::Text* TipsContent = nullptr;
  rs::Image* muteBtn = nullptr;
  std::string mute = "mute";
  std::string unMute = "unMute";
  rs::Image* bleStateBtn = nullptr;
  std::string abdle = "abdle";
  std::string disble = "disble";

  // State.
  std::string hourPart = "00";
  std::string minPart = "00";
  std::string secondPart = "00";
  int HourPart = 0;
  int MinPart = 0;
  int SecondPart = 0;
  int totalSecond = 0;
  std::string StartTime;
  std::string EndTime;
  bool isCompleteTheGame = false;
  bool signalBreak = false;
  bool isEndGame = false;
  bool isUpdata = false;
  int maxHeart = 0;
  std::string Turns;
  bool tenSecondFlag = false;
  std::vector<std::string> PaceList;
  std::vector<std::string> RpmList;
  std::vector<std::string> HeartList;
  std::string cameraType = "0";

  ~MainCanvas() override;
  void awake() override;
  void start() override;
  void update() override;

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

  // The rules of the clock and the samples, applied to the fields above (declared after them).
  WorkoutClock clock_{totalSecond, MinPart, SecondPart};
  TenSecondSamples samples_{tenSecondFlag, PaceList, RpmList, HeartList};
};
