/*
 * Runs the ride from the stored route to the end of the film. Init derives its tables in a fixed
 * order, cumulative lengths, film speeds, then route times, because the times are computed from
 * the other two; after that it makes the riders and begins the workout. From then on the app's
 * records set the user's speed, the riders turn their distance into a place through GetPointByLen,
 * and that call notes the user's segment in curretPoint. The update step combines speed and
 * segment into the film's playback rate, corrected by steer. GameIsStart and GameIsEnd mark the
 * span in which update acts.
 */
#include "activities/videoride/ArInit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "activities/videoride/ArCanvas.h"
#include "activities/videoride/ArPlayerMove.h"
#include "activities/videoride/SlopeGraph.h"
#include "bridge/AppToScene.h"
#include "bridge/ArRoadData.h"
#include "bridge/ConvertTool.h"
#include "bridge/EquipmentRecord.h"
#include "kits/overlay/MusicManager.h"
#include "kits/overlay/ResistanceRule.h"
#include "kits/workout/RecordRules.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

constexpr float kLineWidth = 4.0f;
constexpr float kTinyLength = 0.00001f;
constexpr float kKmhPerMetrePerSecond = 3.6f;
// Every field up to the resistance value is read.
constexpr std::size_t kRecordFields = 10;

// Zero counts as a speed. Text that does not parse and negative numbers give nullopt, which
// readFilmSpeeds fills from a neighbouring entry.
std::optional<float> speedOf(const std::string& text) {
  const std::optional<float> value = ConvertTool::ConvertTo<float>(text);
  if (!value || *value < 0.0f) return std::nullopt;
  return value;
}

ArPlayerMove* moverOf(const rs::ObjectRef& object) {
  rs::SceneObject* o = object.get();
  return o ? o->getComponent<ArPlayerMove>() : nullptr;
}

}  // namespace

const std::vector<rs::Operation<ArInit>>& ArInit::operations() {
  static const std::vector<rs::Operation<ArInit>> table = {
      {"obtainDataByApp", &ArInit::obtainDataByApp},
      {"beginGame", [](ArInit& a, const std::string&) { a.beginGame(); }},
  };
  return table;
}

ArInit::ArInit(SceneAssets assets)
    : pathId(assets.pathId),
      characterList(std::move(assets.characterList)),
      playerCarTrans(std::move(assets.playerCarTrans)),
      videoPlayer(std::move(assets.videoPlayer)),
      NpcPrefab(std::move(assets.NpcPrefab)),
      NpcPrarent(std::move(assets.NpcPrarent)),
      groundPanel(std::move(assets.groundPanel)) {}

void ArInit::awake() {
  Instance.publish(this);
  // The renderer is optional: drawRouteLine returns early when this object has none.
  lineRenderer = object().getComponent<rs::LineRenderer>();
}

std::string ArInit::obtainDateNow() const { return clock_.now(); }

std::string ArInit::routeName() const { return "Data/Vector3Data row " + std::to_string(pathId); }

void ArInit::Init() {
  // An ended ride is not set up again; cannotRide relies on this too, as it marks the ride ended
  // before it leaves.
  if (GameIsEnd) return;
  readRoute();
  drawRouteLine();
  // This must succeed before the steps below: GetPointByLen takes a remainder by pathLen, and the
  // route times are summed from the lengths.
  if (!CalPahtLen()) {
    cannotRide();
    return;
  }
  readFilmSpeeds();
  readRouteTimes();
  createRiders();
  beginGame();
}

void ArInit::readRoute() {
  origPointList.clear();
  ArRoadData& table = ArRoadData::Instance();
  speedList = table.GetSpeedList(pathId);
  const std::vector<glm::vec3> points = table.GetPointList(pathId);
  origPointList.insert(origPointList.end(), points.begin(), points.end());
  // Raised after the list is filled, so a new number stands for a complete route. FilmedGradient
  // compares it to decide whether its copy is out of date.
  ++pathVersion;
}

void ArInit::drawRouteLine() {
  rs::LineRenderer* line = lineRenderer.get();
  if (!line) return;
  // The count is set first so that the indices written below lie within the line.
  line->setPositionCount(static_cast<int>(origPointList.size()));
  line->startWidth = kLineWidth;
  line->endWidth = kLineWidth;
  for (std::size_t i = 0; i < origPointList.size(); ++i) line->setPosition(static_cast<int>(i), origPointList[i]);
}

// Sums the distances between neighbouring points: gaps of 3 m and 4 m give the lengths 0, 3, 7 and
// a pathLen of 7. The sum is built in locals, so a route that fails leaves pointLenInPath and
// pathLen as they were.
bool ArInit::CalPahtLen() {
  if (origPointList.size() < 2) {
    rs::Log::info("no path");
    return false;
  }
  std::vector<float> lengths{0.0f};
  lengths.reserve(origPointList.size());
  float total = 0.0f;
  for (std::size_t i = 1; i < origPointList.size(); ++i) {
    total += glm::distance(origPointList[i - 1], origPointList[i]);
    lengths.push_back(total);
  }
  // Points that all lie in one place make a route of no length: nothing could divide by it.
  if (!(total > 0.0f) || !std::isfinite(total)) {
    rs::Log::info("no path");
    return false;
  }
  pointLenInPath = std::move(lengths);
  pathLen = total;
  return true;
}

void ArInit::readFilmSpeeds() {
  filmSpeeds_.clear();
  if (speedList.empty()) {
    rs::Log::error(routeName() + " has no SpeedList: the film's playback rate is left as it is");
    return;
  }
  // A differing count is logged but does not stop the ride, since filmSpeedAt clamps its index to
  // the speeds there are.
  if (speedList.size() != origPointList.size())
    rs::Log::error(routeName() + " has " + std::to_string(origPointList.size()) + " points but " +
                   std::to_string(speedList.size()) + " speeds; points past the last speed use it");
  std::vector<std::optional<float>> parsed;
  parsed.reserve(speedList.size());
  int bad = 0;
  for (const std::string& text : speedList) {
    parsed.push_back(speedOf(text));
    // The counter goes up for each bad entry, but only the first is logged in detail. The entry is
    // already in parsed, so its size is the position counted from 1.
    if (!parsed.back() && bad++ == 0)
      rs::Log::error(routeName() + ": speed " + std::to_string(parsed.size()) + " is \"" + text.substr(0, 40) +
                     "\", not a speed in metres per second");
  }
  const auto firstGood = std::find_if(parsed.begin(), parsed.end(), [](const auto& v) { return v.has_value(); });
  if (firstGood == parsed.end()) {
    rs::Log::error(routeName() + ": no entry of its SpeedList is a speed; the film's playback rate is left as it is");
    return;
  }
  if (bad > 0)
    rs::Log::error(routeName() + ": " + std::to_string(bad) +
                   " speeds that are none take the good one before them (at the start, the first good one)");
  // Starting from the first good speed covers bad entries at the front: "x", "5", "y", "7" becomes
  // 5, 5, 5, 7. The result has one speed per entry, so indices still match the table.
  float last = **firstGood;
  for (const auto& value : parsed) {
    if (value) last = *value;
    filmSpeeds_.push_back(last);
  }
}

void ArInit::cannotRide() {
  rs::Log::error(std::string(kNoRoute) + routeName() + " has " + std::to_string(origPointList.size()) +
                 " points and no two in different places; a route needs two");
  // The ride is marked ended before the film stops and the HUD leaves, so update does nothing from
  // here on.
  endRide();
  if (rs::VideoPlayer* film = videoPlayer.get()) film->stop();
  if (ArCanvas* hud = ArCanvas::Instance.get()) hud->goBackToApp();
}

void ArInit::endRide() {
  GameIsEnd = true;
  // The graph may lie in the hidden HUD, where its own step no longer runs.
  SlopeGraph::rideEnded();
}

void ArInit::createRiders() {
  rs::SceneObject* carrier = playerCarTrans.get();
  if (carrier && !characterList.empty() && characterList.front().valid()) {
    rs::SceneObject& model = characterList.front().instantiate(carrier);
    model.localPosition = glm::vec3(0.0f);
    model.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    model.localScale = glm::vec3(1.0f);
    // Set before the carrier is switched on, because StartRun draws a random pace for a rider that
    // is not the player.
    if (ArPlayerMove* mover = carrier->getComponent<ArPlayerMove>()) mover->isPlayer = true;
    carrier->setActive(true);
  } else {
    // The ride goes on without the user's model; the computer riders are still created below.
    rs::Log::error("the user's rider cannot be made: the carrier or its model is missing");
  }
  rs::SceneObject* parent = NpcPrarent.get();
  if (!NpcPrefab.valid()) return;
  for (float offset : kNpcOffsets) {
    rs::SceneObject& npc = NpcPrefab.instantiate(parent);
    npc.localPosition = glm::vec3(0.0f);
    npc.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // The offset is in place before the rider's first motion step, which uses it to find its lane.
    if (ArPlayerMove* mover = npc.getComponent<ArPlayerMove>()) {
      mover->isPlayer = false;
      mover->xOffset = offset;
    }
  }
}

void ArInit::beginGame() {
  // Both Init and the "beginGame" operation lead here; the flag lets only the first call tell the
  // host and start the clock.
  if (GameIsStart) return;
  AppToScene::tellBegin();
  GameIsStart = true;
  if (MusicManager* music = MusicManager::Instance.get()) {
    music->setArrowActive(true);
    music->playBgMusic();
  }
  if (ArCanvas* hud = ArCanvas::Instance.get()) {
    hud->beginTimeing();
    hud->StartTime = obtainDateNow();
  }
}

// Finds the segment by cumulative length and interpolates inside it. With lengths 0, 3, 7, a len
// of 5 lands in segment 1 at t = (5 - 3) / 4 = 0.5; a len of 9 wraps to 2 and lands in segment 0
// at t = 2/3.
glm::vec3 ArInit::GetPointByLen(float len, float offset, bool isPlayer) {
  const std::size_t n = origPointList.size();
  // Without a length table that matches the points, the rider is held at the first point, or at
  // the origin when there are none.
  if (n == 0 || pointLenInPath.size() != n) return n > 0 ? origPointList.front() : glm::vec3(0.0f);
  if (!std::isfinite(len)) len = 0.0f;
  // The route is ridden as a loop. The remainder, not a loop of subtractions: a huge distance would never leave it.
  if (len > pathLen) {
    len = std::fmod(len, pathLen);
    // A whole number of laps counts as the route's end, not its start: 14 on a route of 7 gives 7,
    // the same as a len of exactly 7, which is not wrapped.
    if (len == 0.0f) len = pathLen;
  }
  // The segment: the last i ≤ n − 2 with pointLenInPath[i] ≤ len (0 before the start), by halving the range with
  // a conditional move rather than a branch the processor would have to guess.
  const float* first = pointLenInPath.data();
  const float* base = first;
  for (std::size_t count = n - 1; count > 1;) {
    const std::size_t half = count / 2;
    base = base[half] <= len ? base + half : base;
    count -= half;
  }
  const std::size_t i = static_cast<std::size_t>(base - first);
  // With two or more points i stops at n - 2, so the modulo changes nothing; it keeps j in range
  // for a single point.
  const std::size_t j = (i + 1) % n;
  const float span = pointLenInPath[j] - pointLenInPath[i];
  // A stretch of no length (two points in one place) gives its start.
  const float t = span > 0.0f ? std::clamp((len - pointLenInPath[i]) / span, 0.0f, 1.0f) : 0.0f;
  glm::vec3 p = origPointList[i] + (origPointList[j] - origPointList[i]) * t;
  // Only calls made for the user's own place write this. The look-ahead calls pass false, or the
  // film would take its speed from a stretch the user has not reached.
  if (isPlayer) curretPoint = static_cast<int>(i);
  if (offset != 0.0f) {
    // The cross product with the up axis is level: heading along +z it points to -x. On a vertical
    // segment it vanishes, and the offset is dropped instead of dividing by zero.
    const glm::vec3 side = glm::cross(origPointList[j] - origPointList[i], glm::vec3(0.0f, 1.0f, 0.0f));
    const float length = glm::length(side);
    p += (length > kTinyLength ? side / length : glm::vec3(0.0f)) * offset;
  }
  return p;
}

float ArInit::filmSpeedAt(int index) const {
  if (filmSpeeds_.empty()) return 0.0f;
  const std::size_t i = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(filmSpeeds_.size()) - 1));
  return filmSpeeds_[i];
}

// Riding 6 m/s where the film moved at 8 gives 0.75; where it moved at 0.5 the rate is 6, as
// dividing by so small a speed would make the film race.
float ArInit::playbackRate(float v, float r) {
  // At the film's own speed the film plays at 1; slower stretches than 1 m/s are taken as the rider's speed.
  const float rate = r >= 1.0f ? v / r : v;
  return std::min(rate, kMaxRate);
}

void ArInit::readRouteTimes() {
  routeTimes_.clear();
  if (filmSpeeds_.empty() || pointLenInPath.size() != origPointList.size()) return;
  routeTimes_.reserve(pointLenInPath.size());
  double total = 0.0;
  routeTimes_.push_back(0.0);
  for (std::size_t i = 1; i < pointLenInPath.size(); ++i) {
    // The floor of 1 m/s must match playbackRate, or the two would disagree about the film's pace.
    // A segment uses the speed at its first point: 30 m at 10 m/s take 3 s, 5 m at 0.5 m/s take 5
    // s.
    total += (pointLenInPath[i] - pointLenInPath[i - 1]) / std::max(1.0f, filmSpeedAt(static_cast<int>(i - 1)));
    routeTimes_.push_back(total);
  }
}

double ArInit::routeTimeAt(float distance) const {
  const std::size_t n = routeTimes_.size();
  if (n < 2) return 0.0;
  // Distances beyond the route are held at its end, not wrapped as in GetPointByLen.
  const float d = std::clamp(distance, 0.0f, pathLen);
  // The last point at or before d, below the route's last point.
  const auto after = std::upper_bound(pointLenInPath.begin(), pointLenInPath.end() - 1, d);
  const std::size_t i =
      after == pointLenInPath.begin() ? 0 : static_cast<std::size_t>(after - pointLenInPath.begin()) - 1;
  return routeTimes_[i] + (d - pointLenInPath[i]) / std::max(1.0f, filmSpeedAt(static_cast<int>(i)));
}

// Integrating a rate drifts (a stretch ridden faster than ten times its filmed speed, a rate set a frame late):
// the film is steered back toward the rider's place, gently, or made to jump there when far off.
void ArInit::steer(rs::VideoPlayer& film) {
  // Decided once, as soon as the film reports a length and the route has times. With a route time
  // of 600 s, films from 588 to 612 s are steered.
  if (!lockChecked_ && film.length() > 0.0 && routeTime() > 0.0) {
    lockChecked_ = true;
    locked_ = std::abs(film.length() - routeTime()) <= kLockShare * routeTime();
    if (!locked_)
      rs::Log::info("the film (" + std::to_string(film.length()) + " s) is not as long as " + routeName() + " (" +
                    std::to_string(routeTime()) + " s at its filmed speeds): its rate is not steered to the road");
  }
  if (!locked_) return;
  const double now = rs::Time::time();
  if (now < nextSteer_) return;
  // Between measurements steering_ keeps its value, and update goes on applying it in each frame.
  nextSteer_ = now + kDriftPeriod;
  const ArPlayerMove* mover = moverOf(playerCarTrans);
  if (!mover) return;
  const double target = routeTimeAt(mover->moveLen);
  // Positive when the film is ahead of the rider, negative when it lags.
  drift_ = film.time() - target;
  if (std::abs(drift_) > kSeekSeconds) {
    film.setTime(target);
    drift_ = 0.0;
    steering_ = 1.0f;
    return;
  }
  // A film 0.6 s ahead gets 1 - 0.6 / 3 = 0.8; one 3 s behind would get 2 and is held at 1.5, so
  // the correction stays gentle.
  steering_ = std::abs(drift_) < kDeadBand
                  ? 1.0f
                  : std::clamp(static_cast<float>(1.0 - drift_ / kCloseSeconds), kMinSteering, kMaxSteering);
}

void ArInit::update() {
  if (speedList.empty() || !GameIsStart || GameIsEnd) return;
  rs::SceneObject* carrier = playerCarTrans.get();
  if (rs::SceneObject* ground = groundPanel.get(); ground && carrier) ground->setPosition(carrier->position());
  rs::VideoPlayer* film = videoPlayer.get();
  // The length test matters: a film with no length yet would meet 0 >= 0 and end the ride at once.
  // A film of 100 s ends it at 98 s.
  if (film && film->length() > 0.0 && film->time() >= kEndShare * film->length()) {
    endRide();
    film->pause();
    if (ArCanvas* hud = ArCanvas::Instance.get()) hud->exitScence();
    return;
  }
  if (!film || filmSpeeds_.empty()) return;
  steer(*film);
  const ArPlayerMove* mover = moverOf(playerCarTrans);
  // Without a mover the speed is 0, so the rate is 0 and the film stands still.
  const float rate = playbackRate(mover ? mover->speed : 0.0f, filmSpeedAt(curretPoint));
  // The cap is applied again because steering can lift a rate already at 10 to 15.
  film->setPlaybackSpeed(steering_ == 1.0f ? rate : std::min(rate * steering_, kMaxRate));
}

void ArInit::obtainDataByApp(const std::string& data) {
  if (!GameIsStart) return;
  const EquipmentRecord record(data);
  // A short record is dropped whole, before any of its values reach the HUD or the rider.
  if (!record.hasFields(kRecordFields)) return;
  ArCanvas* hud = ArCanvas::Instance.get();
  const RecordTargets targets = hud ? hud->readingTargets() : RecordTargets{};
  ResistanceRule::apply(record);
  // The machine's unit decides what the upload takes the distance for; the video ride's labels stay as they are.
  RecordTargets unitsOnly = targets;
  unitsOnly.unitsWithoutLabels = true;
  RecordRules::units(record, unitsOnly);
  // A heart rate or a speed that is not a number ends the handling there (FormatError).
  RecordRules::heartRate(record, targets);
  const float v = record.speed();
  RecordRules::cadenceCalorieTurns(record, targets);
  RecordRules::speedDistance(record, targets);
  // 27 km/h becomes 7.5 m/s. The rider's next motion step uses it, and update reads it for the
  // film's rate.
  if (ArPlayerMove* mover = moverOf(playerCarTrans)) mover->speed = v / kKmhPerMetrePerSecond;
  RecordRules::workoutTime(record, targets);
}
