// The kart race's HUD: the workout clock, the user's place, the held weapon and its fire button, the steering
// buttons, the hit notices, the exit popup, and at the finish the result popup and the upload of the record.
#pragma once

#include <string>
#include <vector>

#include "activities/kart/PropTypes.h"
#include "kits/workout/RecordRules.h"
#include "kits/workout/WorkoutSession.h"
#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

namespace rs {
class Image;
class Text;
}  // namespace rs

class GameUIManager : public rs::Behaviour<GameUIManager> {
 public:
  static constexpr const char* kTypeName = "GameUIManager";
  /// Button actions and calls by name; `ShowHitTipsPanel` takes "<type>" (name or number), `formatTime` "<seconds>".
  static const std::vector<rs::Operation<GameUIManager>>& operations();

  /// The scene's HUD; set when it is created, before the scene's first frame.
  static inline rs::InstanceRef<GameUIManager> Instance;
  /// The HUD while the race runs; null before the start and once the result shows.
  static GameUIManager* whileRacing();

  /// Names of the hit notice's children.
  static constexpr const char* kHitText = "HitText";
  static constexpr const char* kPropSprite = "PropSprite";
  /// Seconds a hit notice stays; scale of the notice and of the exit popup.
  static constexpr double kHitTipsSeconds = 2.0;
  static constexpr float kPopupScale = 0.5f;

  /// The workout kit's session this HUD keeps (clock counters, samples, maximum heart rate, turns, start time).
  WorkoutSession session;

  rs::ComponentRef<rs::Text> timeText;
  rs::ComponentRef<rs::Text> rankText;
  rs::ComponentRef<rs::Text> cadence;
  rs::ComponentRef<rs::Text> calorie;
  rs::ComponentRef<rs::Text> heartRateValue;
  rs::ObjectRef heartRate;
  rs::ObjectRef GameStartUI;
  rs::ComponentRef<rs::Image> PropImg;
  /// Pictures of the held weapon: [0] bomb, [1] shell, [2] glove.
  std::vector<std::string> PropImgList;
  std::string NullPropImg = "NullProp";
  rs::Template backTips;
  rs::Template resultPanle;
  rs::Template hitTipsPanel;

  std::string minPart = "00";
  std::string secondPart = "00";
  int& MinPart = session.MinPart;
  int& SecondPart = session.SecondPart;
  int& totalSecond = session.totalSecond;
  std::string& StartTime = session.StartTime;
  /// Fields 0 and 2 of the last reading, as received.
  std::string playerSpeed;
  std::string distance;
  std::string& Turns = session.Turns;
  int& maxHeart = session.maxHeart;
  bool& tenSecondFlag = session.tenSecondFlag;
  std::vector<std::string>& PaceList = session.PaceList;
  std::vector<std::string>& RpmList = session.RpmList;
  std::vector<std::string>& HeartList = session.HeartList;
  bool isLeft = false;
  bool isRight = false;

  /// The result popup once the race has finished.
  rs::ObjectRef resultPopup;

  void awake() override;
  /// Steering, the place, the finish, the weapon picture.
  void update() override;

  /// Where the reading rules write: cadence, calories, heart rate, the session and the clock; units set no labels.
  RecordTargets readingTargets();

  void beginTimeing();
  void cancelTime();
  void changeTime();
  void formatTime(const std::string& _second);
  void addDetailSportData(int second);
  using RecordDraft = WorkoutSession::RecordDraft;
  /// What the finish would hand to the upload now; the race keeps it whatever the distance.
  RecordDraft recordDraft() const;
  void ShowHitTipsPanel(AttackPropType type);
  /// The minute text of the local clock for `minutes`: "07", "42", and from 100 on the minute of the hour.
  static std::string minuteText(int minutes);

  // Button actions.
  void PlayerLaunchProps();
  void ExitTips();
  void LeftDown();
  void LeftUp();
  void RightDown();
  void RightUp();
  /// The popups' way back to the host app.
  void goBackToApp();

 private:
  void showResult();
  /// The record the finish uploads: the session's part, the distance as received, the shown calories, the device.
  SportRecord endRecord() const;
  void showRank();
  void showHeldProp();
};
