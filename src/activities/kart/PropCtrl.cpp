#include "activities/kart/PropCtrl.h"

#include "activities/kart/GameSceneManager.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

namespace {
constexpr float kSingleFrom = 500.0f;
constexpr float kRowFrom = 200.0f;
constexpr float kReplacementFrom = 100.0f;
constexpr std::array<float, 3> kRowLanes = {-18.0f, 0.0f, 18.0f};

float trackLength() {
  const GameSceneManager* game = GameSceneManager::Instance.get();
  return game ? game->pathLen : 0.0f;
}
}  // namespace

const std::vector<rs::Operation<PropCtrl>>& PropCtrl::operations() {
  static const std::vector<rs::Operation<PropCtrl>> table = {
      {"RandomCreateProp", [](PropCtrl& p, const std::string&) { p.RandomCreateProp(); }},
      {"CreateOneProp", [](PropCtrl& p, const std::string&) { p.CreateOneProp(); }},
  };
  return table;
}

void PropCtrl::awake() { Instance.publish(this); }

float PropCtrl::randomLane() const { return kLanes[static_cast<std::size_t>(rs::Random::range(0, 5))]; }

void PropCtrl::RandomCreateProp() {
  for (int round = 0; round < kRounds; ++round) {
    const int m = rs::Random::range(1, 4);
    if (m < 2) continue;
    const float lane = randomLane();
    placeBox(rs::Random::range(kSingleFrom, trackLength()), lane);
    if (m != 3) continue;
    const float d = rs::Random::range(kRowFrom, trackLength());
    for (float rowLane : kRowLanes) placeBox(d, rowLane);
  }
}

void PropCtrl::CreateOneProp() {
  const float lane = randomLane();
  placeBox(rs::Random::range(kReplacementFrom, trackLength()), lane);
}

void PropCtrl::placeBox(float d, float lane) {
  const GameSceneManager* game = GameSceneManager::Instance.get();
  if (propList.empty() || !game || !game->track.drivable()) return;
  const rs::Template& box = propList[static_cast<std::size_t>(rs::Random::range(0, static_cast<int>(propList.size())))];
  rs::SceneObject& placed = box.instantiate(&object());
  placed.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  placed.setPosition(game->GetPointByLen(d, lane));
}

std::size_t PropCtrl::boxCount() const {
  std::size_t count = 0;
  for (const auto& child : object().children())
    if (!child->isDestroyed() && child->activeSelf()) ++count;
  return count;
}
