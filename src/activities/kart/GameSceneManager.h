// The kart race's scene driver: builds the chosen track from the scene and route tables, places the track model,
// its surroundings and the five karts, counts down and starts the race; every kart and weapon asks it for points
// along the track.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "activities/kart/TrackCurve.h"
#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

class CarMove;

class GameSceneManager : public rs::Behaviour<GameSceneManager> {
 public:
  static constexpr const char* kTypeName = "GameSceneManager";
  static const std::vector<rs::Operation<GameSceneManager>>& operations();

  /// The scene's driver; set when it is created, before the scene's first frame.
  static inline rs::InstanceRef<GameSceneManager> Instance;

  /// Side offsets of the computer karts, in the order of `opponentCarTrans` (positive is left).
  static constexpr std::array<float, 4> kOpponentLanes = {-18.0f, -9.0f, 9.0f, 18.0f};
  /// Characters a computer kart is drawn from: numbers 0 to 10.
  static constexpr int kDrawnCharacters = 11;
  /// Seconds of the blank before the countdown display, and of the display.
  static constexpr double kBlankSeconds = 1.0;
  static constexpr double kCountdownSeconds = 4.0;

  /// What the scene supplies: the characters, the karts and the countdown display.
  struct SceneParts {
    std::vector<rs::Template> characterList;
    rs::ObjectRef playerCarTrans;
    std::vector<rs::ObjectRef> opponentCarTrans;
    rs::ObjectRef cutDownTextObj;
  };

  GameSceneManager() = default;
  explicit GameSceneManager(SceneParts parts);

  std::vector<rs::Template> characterList;
  rs::ObjectRef playerCarTrans;
  std::vector<rs::ObjectRef> opponentCarTrans;
  rs::ObjectRef cutDownTextObj;
  int pathId = 0;
  std::vector<glm::vec3> origPointList;
  std::vector<glm::vec3> origPointArray;
  TrackCurve track;
  std::vector<glm::vec3>& smoothPointList = track.samples;
  std::vector<float>& pointLenInPath = track.lengths;
  float& pathLen = track.length;
  bool gameIsStart = false;
  bool gameIsEnd = false;

  void awake() override;
  /// The set-up (`Init`), once before the first frame.
  void start() override;

  /// Reads the chosen track, smooths and measures it, places the track model, its surroundings and the karts and
  /// starts the countdown. A track that cannot be ridden stops the set-up after "no path" is logged: the race
  /// does not start.
  void Init();
  /// Measures `smoothPointList`; fewer than 2 samples, or a track without length, logs "no path".
  void CalPahtLen();
  /// See `TrackCurve::pointAt`: world units, `offset` positive to the left of the direction of travel.
  glm::vec3 GetPointByLen(float len, float offset) const { return track.pointAt(len, offset); }
  /// Local date and time of the module clock, "yyyy-MM-dd HH:mm:ss".
  std::string obtainDateNow() const;
  /// The user's kart in its character, the computer karts in random characters on their lanes, all at their start.
  void InitCarModel();

  /// Places `object` at distance `moveLen` and offset `xOffset` of the track, keeps `prePos` and `carMoveDir` for
  /// the next step, and turns the object's forward direction toward the track ahead by clamp(8 × `dt`, 0, 1).
  void followTrack(rs::SceneObject& object, float moveLen, float xOffset, glm::vec3& prePos, glm::vec3& carMoveDir,
                   float dt) const;

  /// The route points of track row `row` (track index + 1) from the scene and route tables; empty, with the
  /// failure logged, when the row names no path number.
  static std::vector<glm::vec3> routeOf(int row);

  /// The user's kart; null when it is missing.
  CarMove* playerCar() const;
  /// The computer karts, in lane order (found when the karts are placed); an entry is empty once its kart is gone.
  const std::vector<rs::ComponentRef<CarMove>>& opponentCars() const { return opponentCars_; }

 private:
  /// The path number of track row `row`; nothing, with the failure logged, when it has none.
  static std::optional<int> pathIdOf(int row);
  /// Steps 2 to 5 of the set-up for track row `row`; false when the track cannot be ridden.
  bool buildTrack(int row);
  void placeSurroundings(int row);
  /// Makes character `index` the driver of `kart`.
  void seatCharacter(rs::SceneObject& kart, int index) const;
  rs::Routine playCutDownText();

  std::chrono::system_clock::time_point clockOrigin_;
  // The karts' components, found once: the HUD and the karts ask for them every frame.
  mutable rs::ComponentRef<CarMove> playerCar_;
  std::vector<rs::ComponentRef<CarMove>> opponentCars_;
};
