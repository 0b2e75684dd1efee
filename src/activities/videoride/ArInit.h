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

  /// The film's time, in seconds from its start, that the route's filmed speeds give for `distance` metres along
  /// it (the film plays at the rate rule's pace: one film second per max(r, 1) metres). 0 without a route.
  double routeTimeAt(float distance) const;
  /// The route's whole film time at its filmed speeds.
  double routeTime() const { return routeTimes_.empty() ? 0.0 : routeTimes_.back(); }
  /// Whether the film is steered to the road: its length is the route's time (within kLockShare), so each place
  /// on the route has its moment in the film.
  bool filmLocked() const { return locked_; }
  /// The film's time minus the route's time for the user's distance, as last measured (seconds).
  double drift() const { return drift_; }
  /// The factor the rate rule's rate is multiplied by to close the drift; 1 without drift.
  float steering() const { return steering_; }

  /// The drift is measured this often (seconds of module clock) and closed over about kCloseSeconds; below
  /// kDeadBand the rate rule holds as it stands; beyond kSeekSeconds the film jumps to the rider's place.
  static constexpr double kDriftPeriod = 1.0;
  static constexpr double kCloseSeconds = 3.0;
  static constexpr double kDeadBand = 0.05;
  static constexpr double kSeekSeconds = 5.0;
  static constexpr float kMinSteering = 0.5f;
  static constexpr float kMaxSteering = 1.5f;
  static constexpr double kLockShare = 0.02;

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

  /// The route's film time at each point, for the steering.
  void readRouteTimes();
  /// Compares the film's time with the route's time for the user's distance, once a kDriftPeriod: sets the
  /// steering factor, or seeks past kSeekSeconds.
  void steer(rs::VideoPlayer& film);

  std::vector<float> filmSpeeds_;
  std::vector<double> routeTimes_;
  bool locked_ = false;
  bool lockChecked_ = false;
  double nextSteer_ = 0.0;
  double drift_ = 0.0;
  float steering_ = 1.0f;
  rs::WallClock clock_;
};
