// The video ride's driver: loads the filmed route and its speed profile, creates the riders, starts the workout,
// plays the film at the rider's pace, ends the ride at 98 % of the film, and answers where a distance lies on the
// route.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/WallClock.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/LineRenderer.h"

class ArInit : public rs::Behaviour<ArInit> {
 public:
  static constexpr const char* kTypeName = "ArInit";
  static const std::vector<rs::Operation<ArInit>>& operations();

  /// Share of the film after which the ride ends.
  static constexpr double kEndShare = 0.98;
  /// Highest playback rate.
  static constexpr float kMaxRate = 10.0f;
  /// Sideways offsets of the three computer riders, metres, in creation order.
  static constexpr float kNpcOffsets[3] = {1.4f, 0.7f, -0.7f};
  /// The start of the error logged when the route cannot be ridden (the ride then goes back to the host).
  static constexpr const char* kNoRoute = "路线无法骑行: ";

  /// What the scene supplies.
  struct SceneAssets {
    std::vector<rs::Template> characterList;
    rs::ObjectRef playerCarTrans;
    rs::ComponentRef<rs::VideoPlayer> videoPlayer;
    rs::Template NpcPrefab;
    rs::ObjectRef NpcPrarent;
    rs::ObjectRef groundPanel;
    int pathId = 4;
  };

  /// The scene's driver; set when the scene is built.
  static inline rs::InstanceRef<ArInit> Instance;

  ArInit() = default;
  explicit ArInit(SceneAssets assets);

  /// Cumulative route length at each point, metres.
  std::vector<float> pointLenInPath;
  std::vector<glm::vec3> origPointList;
  /// The film's speed at each point, metres per second, as the table has it.
  std::vector<std::string> speedList;
  int pathId = 4;
  float pathLen = 0.0f;
  std::vector<rs::Template> characterList;
  rs::ObjectRef playerCarTrans;
  rs::ComponentRef<rs::LineRenderer> lineRenderer;
  int curretPoint = 0;
  rs::ComponentRef<rs::VideoPlayer> videoPlayer;
  bool GameIsStart = false;
  bool GameIsEnd = false;
  rs::Template NpcPrefab;
  rs::ObjectRef NpcPrarent;
  rs::ObjectRef groundPanel;
  /// Counts the fillings of `origPointList`, so a reader knows when the route changed without comparing it.
  int pathVersion = 0;

  void awake() override;
  /// The ground, the 98 % end and the playback rate, while the ride runs.
  void update() override;

  /// Sets up the route and the riders and starts the ride; once, when the film plays. A route without length
  /// ("no path": under two points in different places) starts nothing: the error kNoRoute is logged, the film is
  /// stopped and the ride ends, back to the host ("backToApp").
  void Init();
  /// One equipment record (or the machine's stop carrying one), while the ride runs.
  void obtainDataByApp(const std::string& data);
  /// The point `len` metres along the route (wrapped round as a loop; below 0 the first point), `offset` metres to
  /// the left of the direction of travel. With `isPlayer` the segment found becomes `curretPoint`. O(log n).
  glm::vec3 GetPointByLen(float len, float offset, bool isPlayer);
  void beginGame();
  /// Local date and time of the module clock, "yyyy-MM-dd HH:mm:ss".
  std::string obtainDateNow() const;
  /// Fills the cumulative lengths; false ("no path" logged) when the route has under two points or no length.
  bool CalPahtLen();

  /// The film's speed used at point `index`, metres per second (after the checks of Init); 0 without a profile.
  float filmSpeedAt(int index) const;
  /// The playback rate for the user's speed `v` and the film's speed `r` at that point, both metres per second.
  static float playbackRate(float v, float r);

 private:
  void readRoute();
  void drawRouteLine();
  /// Parses the speed list once: entries that are no speed take their neighbour's, a count that differs from the
  /// points is logged; empty when no entry is a speed.
  void readFilmSpeeds();
  void createRiders();
  std::string routeName() const;
  /// The route cannot be ridden: the ride ends before it begins, as a film that cannot play ends it, and the host
  /// is told.
  void cannotRide();
  /// Marks the ride ended; the slope graph goes with it.
  void endRide();

  std::vector<float> filmSpeeds_;
  rs::WallClock clock_;
};
