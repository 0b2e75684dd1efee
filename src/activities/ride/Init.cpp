/*
 * Sets up a ride with five riders and gives the computer riders their speeds. awake() fixes the
 * base speed, the user's slot, the start places and a pool of rates, and starts the countdown;
 * start() then creates the riders from these. A computer rider's first speed takes a rate out of
 * the pool, and bursts later change it step by step, reading and writing it through movePlayer.
 * The routines hold object references rather than plain pointers, as a rider may vanish while they
 * wait. The named operations reach the same methods from text arguments.
 */
#include "activities/ride/Init.h"

#include <ctime>
#include <exception>

#include "activities/ride/RideSceneAssets.h"
#include "activities/ride/movePlayer.h"
#include "activities/ride/playCtrl.h"
#include "bridge/ConfigP.h"
#include "bridge/SceneCatalogue.h"
#include "bridge/TextFormat.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr double kCheerSeconds = 6.0;
constexpr double kCountdownSeconds = 3.0;
constexpr double kCheerFadeSeconds = 2.0;
constexpr float kRateMin = 1.0f;
constexpr float kRateMax = 1.4f;
// At or above this speed (times the driver's coefficient) a burst speeds the rider up, below it slows it down.
constexpr float kBurstPivot = 16.0f;
constexpr float kBurstCeiling = 11.0f;
constexpr float kBurstFloor = 6.0f;
constexpr float kThirdPartSpeed = 8.0f;

// Compares full names, "(Clone)" included, so null or an object other than the five rider copies
// is refused.
bool isRiderCopy(const rs::SceneObject* npc) {
  if (!npc) return false;
  const std::string& name = npc->name();
  return name == "Player 1(Clone)" || name == "Player 2(Clone)" || name == "Player 3(Clone)" ||
         name == "Player 4(Clone)" || name == "Player 5(Clone)";
}

/// "<speed>,<rider>": the speed and the rider's object; throws FormatError on a speed that is not a number.
std::pair<float, rs::SceneObject*> speedAndRider(const std::string& argument) {
  // "8,Player 2(Clone)" gives 8 and the object of that name. Without a comma, substr() takes the
  // whole text as the speed.
  const auto comma = argument.find(',');
  const float speed = parseFloat(argument.substr(0, comma));
  const std::string name = comma == std::string::npos ? std::string() : argument.substr(comma + 1);
  return {speed, rs::SceneObject::find(name)};
}

std::pair<rs::SceneObject*, bool> riderAndFlag(const std::string& argument) {
  const auto comma = argument.find(',');
  const std::string flag = comma == std::string::npos ? std::string() : argument.substr(comma + 1);
  return {rs::SceneObject::find(argument.substr(0, comma)), flag == "true" || flag == "True"};
}

rs::SceneObject* riderNamed(const std::string& name) {
  rs::SceneObject* rider = rs::SceneObject::find(name);
  if (!rider) rs::Log::warning("no rider named " + safeShortForm(name));
  return rider;
}

}  // namespace

const std::vector<rs::Operation<Init>>& Init::operations() {
  static const std::vector<rs::Operation<Init>> table = {
      {"setGameLevel", [](Init& i, const std::string&) { i.setGameLevel(); }},
      {"setRate", [](Init& i, const std::string&) { i.setRate(); }},
      {"showCutdown", [](Init& i, const std::string&) { i.showCutdown(); }},
      {"destroyCheer", [](Init& i, const std::string&) { i.destroyCheer(); }},
      {"beginMoveNPC", [](Init& i, const std::string&) { i.beginMoveNPC(); }},
      {"standardRules", [](Init& i, const std::string& a) { i.standardRules(riderNamed(a)); }},
      {"changeNpcSpeedBase",
       [](Init& i, const std::string& a) {
         const auto [speed, npc] = speedAndRider(a);
         i.changeNpcSpeedBase(speed, npc);
       }},
      {"secondPartNpcSpeed",
       [](Init& i, const std::string& a) {
         const auto [speed, npc] = speedAndRider(a);
         i.secondPartNpcSpeed(speed, npc);
       }},
      {"thirdPartNpcSpeed",
       [](Init& i, const std::string& a) {
         const auto [npc, accelerate] = riderAndFlag(a);
         i.thirdPartNpcSpeed(npc, accelerate);
       }},
  };
  return table;
}

Init::Init(SceneAssets assets)
    : player(std::move(assets.player)),
      runningPlayer(std::move(assets.runningPlayer)),
      bornPoint(std::move(assets.bornPoint)),
      path(std::move(assets.path)),
      cheerMusic(std::move(assets.cheerMusic)),
      cutDownMusic(std::move(assets.cutDownMusic)) {}

void Init::awake() {
  // The wall clock when the module clock stood at 0, so the times shown advance with the module clock.
  clockOrigin_ = std::chrono::system_clock::now() -
                 std::chrono::duration_cast<std::chrono::system_clock::duration>(
                     std::chrono::duration<double>(rs::Time::time()));
  Instance.publish(this);
  setGameLevel();
  // 0 to 4, as the upper bound is exclusive; 2 makes Player3 the user's rider.
  randomIndex = rs::Random::range(0, 5);
  // The start places must be stored before start(), since createRider() looks its place up with
  // at(), which throws on a missing key.
  buildInfoList();
  setRate();
  startRoutine(countdown());
}

void Init::start() { createRiders(); }

std::string Init::obtainDateNow() const {
  const auto now = clockOrigin_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                      std::chrono::duration<double>(rs::Time::time()));
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

void Init::setGameLevel() { npcBaseSpeed = SceneCatalogue::isRowing(ConfigP::loadSceneName) ? 8.0f : 14.0f; }

void Init::setRate() {
  rate1 = rs::Random::range(kRateMin, kRateMax);
  rate2 = rs::Random::range(kRateMin, kRateMax);
  rate3 = rs::Random::range(kRateMin, kRateMax);
  rate4 = rs::Random::range(kRateMin, kRateMax);
  // Appends rather than replaces: four rates for the four computer riders, and a further call adds
  // four more to those not yet used.
  npcSpeedRateList.insert(npcSpeedRateList.end(), {rate1, rate2, rate3, rate4});
}

void Init::buildInfoList() {
  infoList.clear();
  for (int i = 0; i < 5; ++i) {
    playerInfo record;
    record.bornPoint = bornPoint[i];
    record.path = path[i];
    infoList.insert_or_assign(std::to_string(i), std::move(record));
  }
}

std::array<rs::SceneObject*, 5> Init::riders() const {
  return {Player1.get(), Player2.get(), Player3.get(), Player4.get(), Player5.get()};
}

void Init::createRiders() {
  playerName = ConfigP::nickName;
  // A copy, because entries are erased below while the member list must stay whole.
  std::vector<rs::Template> models = ConfigP::deviceType == "running" ? runningPlayer : player;
  if (models.size() < 5) {
    rs::Log::exception("创建NPC失败: " + std::to_string(models.size()) + " rider models, five needed");
    return;
  }
  try {
    std::array<rs::ObjectRef*, 5> slots = {&Player1, &Player2, &Player3, &Player4, &Player5};
    for (int k = 1; k <= 4; ++k) {
      // For k = 2 four of five models are left and j is 0 to 2, so the draw covers original
      // entries 1 to 3. Original entry 4 is out of reach of these draws and stands at the front
      // after four erases, ready for rider 5.
      const int j = rs::Random::range(0, 5 - k);
      *slots[k - 1] = &createRider(k, models[static_cast<std::size_t>(j)]);
      // The first model goes, whichever was used: a model may serve several riders, the fifth none of 1 to 4.
      models.erase(models.begin());
    }
    *slots[4] = &createRider(5, models.front());
    models.erase(models.begin());
    arrangeMapIcons();
    // This must follow the creation of the riders: createRider() may put a random nickname on the
    // label, and the user's name replaces it below.
    rs::SceneObject* user = slots[static_cast<std::size_t>(randomIndex)]->get();
    if (!user) return;
    if (auto* control = user->getComponent<playCtrl>()) control->isPlayer = true;
    if (rs::SceneObject* label = user->findChild("NickName/name"))
      if (auto* text = label->getComponent<rs::Text>()) text->text = playerName;
  } catch (const std::exception& e) {
    // A failure partway leaves the riders already stored in their slots, but the steps after it,
    // such as marking the user's rider, do not run.
    rs::Log::exception(std::string("创建NPC失败: ") + e.what());
  }
}

rs::SceneObject& Init::createRider(int number, const rs::Template& model) {
  const playerInfo& place = infoList.at(std::to_string(number - 1));
  rs::SceneObject& rider = model.instantiate();
  if (place.bornPoint) {
    rider.setPosition(place.bornPoint->position());
    rider.setRotation(place.bornPoint->rotation());
  }
  const std::size_t band = static_cast<std::size_t>(number - 1);
  const std::vector<std::string>& names = info.NPCNames;
  // The end is exclusive and capped by the list: with 60 names rider 5 draws 49 to 59. The size
  // check below covers a list too short for the band.
  const int end = std::min(kNameBandEnd[band], static_cast<int>(names.size()));
  const int index = rs::Random::range(kNameBandFirst[band], end);
  if (rs::SceneObject* label = rider.findChild("NickName/name"))
    if (auto* text = label->getComponent<rs::Text>(); text && index < static_cast<int>(names.size()))
      text->text = names[static_cast<std::size_t>(index)];
  if (auto* follower = rider.getComponent<rs::PathFollower>()) follower->setRoute(path[band], 0);
  rs::Physics::resetMotion(rider);
  return rider;
}

// The mini-map's icon order: rider 1, the start line, riders 2 to 5. The user's icon is raised by that order
// when the ride starts (movePlayer::madeMyIconToTop); each rider's own component sets its icon type.
void Init::arrangeMapIcons() {
  rs::Minimap* map = rs::Minimap::main();
  if (!map) return;
  const std::array<rs::SceneObject*, 5> all = riders();
  if (all[0]) map->show(*all[0], 2);
  if (rs::SceneObject* line = rs::SceneObject::find("beginPoint")) map->show(*line, 2);
  for (std::size_t k = 1; k < all.size(); ++k)
    if (all[k]) map->show(*all[k], 2);
}

rs::Routine Init::countdown() {
  co_await rs::waitSeconds(kCheerSeconds);
  destroyCheer();
  if (rs::SceneObject* count = cutDownMusic.get()) count->setActive(true);
  co_await rs::waitSeconds(kCountdownSeconds);
  // Reached 9 s after the routine starts: 6 s of cheer, then 3 s of count. The ride driver is
  // looked up only now, after the waits, and without one nothing begins.
  if (movePlayer::instance) movePlayer::instance->beginGame();
}

void Init::showCutdown() { startRoutine(countdown()); }

void Init::destroyCheer() {
  if (rs::SceneObject* cheer = cheerMusic.get()) cheer->destroy(kCheerFadeSeconds);
}

void Init::beginMoveNPC() {
  if (npcSpeedRateList.empty()) return;
  const std::array<rs::SceneObject*, 5> all = riders();
  // A rate is erased once used, so each draw serves one rider. With four rates and the user at
  // slot 1, slots 0, 2 and 3 take three at random and slot 4 gets the one left. In a bike scene at
  // the default coefficient the speeds run from 14 * 0.5 = 7 to about 7 * 1.4 = 9.8.
  for (int k = 0; k < 4; ++k) {
    if (k == randomIndex || !all[k] || npcSpeedRateList.empty()) continue;
    const int index = rs::Random::range(0, static_cast<int>(npcSpeedRateList.size()));
    const float rate = npcSpeedRateList[static_cast<std::size_t>(index)];
    movePlayer::setRiderSpeed(*all[k], rate * npcBaseSpeed * coefficientOfSpeed);
    npcSpeedRateList.erase(npcSpeedRateList.begin() + index);
  }
  if (randomIndex == 4 || !all[4] || npcSpeedRateList.empty()) return;
  movePlayer::setRiderSpeed(*all[4], npcSpeedRateList.front() * npcBaseSpeed * coefficientOfSpeed);
  npcSpeedRateList.erase(npcSpeedRateList.begin());
}

void Init::standardRules(rs::SceneObject* rider) {
  setRate();
  startRoutine(standardRulesRoutine(rs::ObjectRef(rider)));
}

rs::Routine Init::standardRulesRoutine(rs::ObjectRef rider) {
  co_await rs::nextFrame();
  const int last = static_cast<int>(npcSpeedRateList.size()) - 1;
  // An empty pool makes last -1, and the rider then keeps its speed.
  if (last >= 0) {
    const float rate = npcSpeedRateList[static_cast<std::size_t>(rs::Random::range(0, last))];
    if (rs::SceneObject* target = rider.get()) movePlayer::setRiderSpeed(*target, rate * npcBaseSpeed);
  }
  npcSpeedRateList.clear();
}

void Init::changeNpcSpeedBase(float speed, rs::SceneObject* npc) { startRoutine(burst(speed, rs::ObjectRef(npc))); }

rs::Routine Init::burst(float speed, rs::ObjectRef npc) {
  // The random draws and the sign are settled before the wait. With the defaults the wait is 0 to
  // 29 s and the burst has 3 to 8 steps, one a second.
  const int wait = rs::Random::range(0, timePointOfChange);
  const int steps = rs::Random::range(durationOfAccelerationMin, durationOfAccelerationMax);
  float acceleration = rs::Random::range(accelerationMin, accelerationMax);
  // The sign depends on the speed passed in, not on the rider's own at that moment: at coefficient
  // 0.5 the limit is 8, so 7.9 slows the rider down and 8 speeds it up.
  if (speed < coefficientOfSpeed * kBurstPivot) acceleration = -acceleration;
  co_await rs::waitSeconds(wait);
  for (int i = 0; i < steps; ++i) {
    // Read again on each pass, since the rider may be destroyed during a wait; the burst then
    // ends.
    rs::SceneObject* rider = npc.get();
    if (!rider) co_return;
    const float s = movePlayer::riderSpeed(*rider);
    // The limits are tested before a step, not after it: 10.9 may rise to 11.4 and stand for a
    // second until the next pass sets 11 and ends the burst.
    if (s > kBurstCeiling) {
      movePlayer::setRiderSpeed(*rider, kBurstCeiling);
      co_return;
    }
    if (s < kBurstFloor) {
      movePlayer::setRiderSpeed(*rider, kBurstFloor);
      co_return;
    }
    // Step by step in single precision: km/h to m/s, plus the acceleration, back to km/h, times the coefficient.
    float next = s * 5.0f;
    // At coefficient 0.5 and acceleration 0.3, a speed of 8 runs through 4.44, 4.74, 85.4 and
    // 17.08 to 8.54, so a step adds 1.8 times the acceleration.
    next = next / 9.0f;
    next = next + acceleration;
    next = next * 18.0f;
    next = next / 5.0f;
    next = next * coefficientOfSpeed;
    movePlayer::setRiderSpeed(*rider, next);
    co_await rs::waitSeconds(1.0);
  }
}

void Init::secondPartNpcSpeed(float speed, rs::SceneObject* npc) {
  if (isRiderCopy(npc)) changeNpcSpeedBase(speed, npc);
}

void Init::thirdPartNpcSpeed(rs::SceneObject* npc, bool /*isAccelerat*/) {
  if (!isRiderCopy(npc)) return;
  // 8 equals 0.5 * 16, and burst() slows a rider only below that, so at the default settings this
  // speeds the rider up.
  changeNpcSpeedBase(kThirdPartSpeed, npc);
  if (npc->name() == "Player 2(Clone)")
    rs::Log::info(obtainDateNow() + "   修改后的速度为：" + npc->name() + ":" + formatFloat(movePlayer::riderSpeed(*npc)));
}
