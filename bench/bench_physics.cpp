// Cost of one physics step: a kart race (5 karts, 40 trigger volumes: weapon boxes and speed pads), through the
// component layer and on the bare world, and a scenery ride (5 riders and a start line).
// Goal: one step well under 50 µs, a small share of the 20 ms a fixed step stands for.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr float kTrackRadius = 150.0f;

/// Drives its object round a circle of the track at a steady speed, a lane off the centre line.
class Lap : public rs::Component {
 public:
  Lap(float lane, float speed, float start) : lane_(lane), speed_(speed), angle_(start) {}
  void fixedUpdate() override {
    angle_ += speed_ * static_cast<float>(rs::Time::fixedDeltaTime()) / kTrackRadius;
    const float r = kTrackRadius + lane_;
    object().localPosition = {r * std::cos(angle_), 0.0f, r * std::sin(angle_)};
    object().setEulerAngles({0.0f, -glm::degrees(angle_), 0.0f});
  }

 private:
  float lane_, speed_, angle_;
};

/// Somewhere on the track, `lane` off the centre line, at `angle` radians round.
glm::vec3 onTrack(float angle, float lane, float height) {
  const float r = kTrackRadius + lane;
  return {r * std::cos(angle), height, r * std::sin(angle)};
}

// 5 karts with a trigger volume each, 40 boxes and pads on the track, the karts driven by a fixed update. Each
// iteration is one engine frame at 50 frames a second: one fixed step, the pass among it.
void BM_KartRaceStep(benchmark::State& state) {
  rs::Engine engine({.framesPerSecond = 50});
  for (int i = 0; i < 40; ++i) {
    rs::SceneObject& box = rs::SceneObject::create(i % 4 == 0 ? "Item" : "FlyBomb");
    box.localPosition = onTrack(0.157f * static_cast<float>(i), 9.0f * static_cast<float>(i % 5 - 2), 1.0f);
    box.addComponent<rs::Collider>().box({2.0f, 2.0f, 2.0f}).trigger();
  }
  for (int i = 0; i < 5; ++i) {
    rs::SceneObject& kart = rs::SceneObject::create("Kart " + std::to_string(i));
    kart.addComponent<rs::Rigidbody>().isKinematic = true;
    kart.addComponent<rs::Collider>().box({1.6f, 1.0f, 2.4f}, {0.0f, 0.5f, 0.0f}).trigger();
    kart.addComponent<Lap>(9.0f * static_cast<float>(i - 2), 40.0f + 2.0f * static_cast<float>(i),
                           0.05f * static_cast<float>(i));
  }
  engine.frame();
  for (auto _ : state) engine.frame();
  state.counters["shapes"] = rs::Physics::world().counters().shapeCount;
}
BENCHMARK(BM_KartRaceStep)->Unit(benchmark::kMicrosecond);

// The same race on the bare world: 5 dynamic karts on a floor, moving and spinning, 40 static sensors.
void BM_KartRaceWorldStep(benchmark::State& state) {
  rs::PhysicsWorld world;
  rs::BodyDef floorDef = rs::defaultBodyDef();
  floorDef.position = {0.0f, -0.5f, 0.0f};
  world.createBoxShape(world.createBody(floorDef), rs::defaultShapeDef(), {glm::vec3(0.0f), {400.0f, 0.5f, 400.0f}});
  rs::ShapeDef sensor = rs::defaultShapeDef();
  sensor.isSensor = true;
  for (int i = 0; i < 40; ++i) {
    rs::BodyDef def = rs::defaultBodyDef();
    def.position = onTrack(0.157f * static_cast<float>(i), 9.0f * static_cast<float>(i % 5 - 2), 1.0f);
    world.createBoxShape(world.createBody(def), sensor, {glm::vec3(0.0f), glm::vec3(1.0f)});
  }
  for (int i = 0; i < 5; ++i) {
    rs::BodyDef def = rs::defaultBodyDef();
    def.type = rs::BodyType::Dynamic;
    def.position = onTrack(0.05f * static_cast<float>(i), 9.0f * static_cast<float>(i - 2), 0.5f);
    def.linearVelocity = {0.0f, 0.0f, 40.0f};
    def.angularVelocity = 0.1f;
    world.createBoxShape(world.createBody(def), rs::defaultShapeDef(), {{0.0f, 0.0f, 0.0f}, {0.8f, 0.5f, 1.2f}});
  }
  for (auto _ : state) {
    world.step(0.02f, rs::Physics::kSubSteps);
    benchmark::DoNotOptimize(world.sensorBeginEvents().size());
  }
  state.counters["shapes"] = world.counters().shapeCount;
}
BENCHMARK(BM_KartRaceWorldStep)->Unit(benchmark::kMicrosecond);

// A scenery ride: 5 kinematic riders with a body box each, riding laps past a start line trigger.
void BM_RideStep(benchmark::State& state) {
  rs::Engine engine({.framesPerSecond = 50});
  rs::SceneObject& line = rs::SceneObject::create("beginPoint");
  line.localPosition = onTrack(0.0f, 0.0f, 1.5f);
  line.addComponent<rs::Collider>().box({0.5f, 3.0f, 12.0f}).trigger();
  for (int i = 0; i < 5; ++i) {
    rs::SceneObject& rider = rs::SceneObject::create("Rider " + std::to_string(i));
    rider.localScale = glm::vec3(1.5f);
    rider.addComponent<rs::Rigidbody>().isKinematic = true;
    rider.addComponent<rs::Collider>().box({0.6f, 1.6f, 1.8f}, {0.0f, 0.8f, 0.0f});
    rider.addComponent<Lap>(1.5f * static_cast<float>(i - 2), 6.0f + 0.5f * static_cast<float>(i),
                            -0.02f * static_cast<float>(i));
  }
  engine.frame();
  for (auto _ : state) engine.frame();
}
BENCHMARK(BM_RideStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
