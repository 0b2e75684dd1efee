// The driver of the rowing fishing game: the 240 s clock, the spawners, the rowing rhythm that steers the user's
// fish, the bubbles, the score and the end panel.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Widgets.h"

class fishGameCtrl : public rs::Behaviour<fishGameCtrl> {
 public:
  static constexpr const char* kTypeName = "fishGameCtrl";
  static const std::vector<rs::Operation<fishGameCtrl>>& operations();

  /// The live game; set before its first frame, cleared when it goes.
  static inline rs::InstanceRef<fishGameCtrl> Instance;

  /// Width of the underwater picture in game units; bubbles start anywhere across it.
  static constexpr float kPictureWidth = 1335.0f;

  // Scene references, set by the scene assembly.
  /// Spawn points from top (0) to bottom (3); 0 and 3 bound the user's fish, 1 and 2 are its reference heights.
  std::vector<rs::ObjectRef> fishPorint;
  /// Fish templates: 0 small fish, 1 top fish, 2 big fish.
  std::vector<rs::Template> fishList;
  rs::ObjectRef meFish;
  rs::Template waterP;
  std::vector<rs::ObjectRef> waterPosition;
  rs::ComponentRef<rs::Text> currentCodeUI;
  rs::ComponentRef<rs::Text> gameTimeText;
  rs::ComponentRef<rs::Text> gameEndCode;
  rs::ObjectRef gameEndPanel;

  int gameTime = 240;
  float spendTime = 0.0f;
  bool gameStart = true;
  int currentCode = 0;
  int oldStr = 0;
  int newStr = 0;
  float equalTimeflag = 0.0f;
  float oldEqualTimeflag = 0.0f;
  bool isRowing = false;
  bool veryFastRow = false;
  bool isFastRow = false;
  std::vector<int> oldSpm;
  int newSpm = 0;

  void start() override;
  void update() override;

  /// One live reading: field 6 is the stroke count, field 3 the stroke rate, both integers.
  void obtainDataByApp(const std::string& data);
  /// Tells the host the game began (a failure to send is ignored) and creates the first small fish.
  void tellBegin();
  /// A new game: loads "boat5" again.
  void gameAgain();
  /// Back to the host app.
  void goBackToLobby();
  void createOtherFishFunction();
  void createBigFishFunction();
  /// A copy of `fishList[fishType]` under `fishPorint[fihBornP]`, at that point's position.
  void instantiationFish(int fishType, int fihBornP);
  /// A bubble under `waterPosition[p]` at (x, 0, 0), x uniform across the picture.
  void instantiationWater(int p);
  /// Shows a number of seconds in `gameTimeText` as "mm:ss".
  void formatTime(const std::string& _second);
  /// Adds `points` to the score, which never drops below 0.
  void addCode(int points);

 private:
  /// Shows the remaining `seconds` of the game with the clock text.
  void showRemaining(float seconds);
  void spawnBubbles();
  void followStrokes(float dt);
  void registerStroke();
  void moveMeFish(float dt);
  /// Moves the user's fish by `dy` game units vertically.
  void lift(float dy);
  bool heightOf(int point, float& y) const;
  rs::Routine createFishAfter(int seconds, int fishType, int point);

  /// Clock time of the previous bubble check; negative before the first.
  double lastBubbleCheck_ = -1.0;
  /// Whole remaining seconds last formatted, and their text.
  long long shownSeconds_ = -1;
  std::string shownClock_;
};
