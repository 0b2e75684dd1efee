// A whole module with the fishing game "boat5" opened at clock time 0, and helpers to row and to look at it.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "activities/fishing/fishGameCtrl.h"
#include "activities/fishing/fishItem.h"
#include "activities/fishing/waterPItem.h"
#include "bridge/ConfigP.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "support/ModuleFixture.h"

class FishingGame : public ModuleFixture {
 protected:
  static constexpr float kTop = 600.0f;
  static constexpr float kY1 = 450.0f;
  static constexpr float kY2 = 300.0f;
  static constexpr float kBottom = 150.0f;

  /// Activates "boat5" before the first frame and runs that frame (clock 0): the game has started.
  void openGame() {
    ConfigP::loadSceneName = "boat5";
    rs::Engine::get().activateScene("boat5");
    module->frame();
    ASSERT_NE(fishGameCtrl::Instance, nullptr);
  }

  fishGameCtrl& game() { return *fishGameCtrl::Instance; }
  rs::SceneObject& meFish() { return *game().meFish.get(); }
  float fishY() { return meFish().position().y; }
  void setFishY(float y) {
    glm::vec3 p = meFish().position();
    p.y = y;
    meFish().setPosition(p);
  }

  /// A reading as the host sends it: stroke rate in field 3, stroke count in field 6.
  static std::string record(int strokeRate, int strokes) {
    return "3.2,14,0.42," + std::to_string(strokeRate) + ",96,0," + std::to_string(strokes) + ",0,0,0";
  }
  /// Queues a reading through the host bridge; it is handled at the start of the next frame.
  void reading(int strokeRate, int strokes) { call("AppToScene", "obtainBleData", record(strokeRate, strokes)); }

  void frames(int count) {
    for (int i = 0; i < count; ++i) module->frame();
  }

  /// Rowing state without readings: rates, rhythm and a fresh stroke interval.
  void row(std::vector<int> rates, bool veryFast = false, bool fast = false) {
    game().oldSpm = std::move(rates);
    game().isRowing = true;
    game().veryFastRow = veryFast;
    game().isFastRow = fast;
    game().newStr = game().oldStr;
    game().equalTimeflag = 0.0f;
  }

  /// No more spawns, and no fish left: contacts come only from the fish a test makes.
  void clearFish() {
    game().cancelInvoke();
    game().stopAllRoutines();
    for (auto* fish : fishes()) fish->destroy();
    frames(1);
  }

  /// Every fish alive, in spawn-point order.
  std::vector<rs::SceneObject*> fishes() {
    std::vector<rs::SceneObject*> out;
    for (const auto& point : game().fishPorint)
      for (const auto& child : point->children())
        if (!child->isDestroyed() && child->getComponent<fishItem>()) out.push_back(child.get());
    return out;
  }

  /// Every bubble alive.
  std::vector<rs::SceneObject*> bubbles() {
    std::vector<rs::SceneObject*> out;
    for (const auto& parent : game().waterPosition)
      for (const auto& child : parent->children())
        if (!child->isDestroyed() && child->getComponent<waterPItem>()) out.push_back(child.get());
    return out;
  }

  /// Makes a fish of template `fishType` at spawn point `point` and returns it.
  rs::SceneObject& spawn(int fishType, int point) {
    const auto before = fishes().size();
    game().instantiationFish(fishType, point);
    auto all = fishes();
    EXPECT_EQ(all.size(), before + 1);
    rs::SceneObject* made = nullptr;
    for (const auto& child : game().fishPorint[point]->children())
      if (child->getComponent<fishItem>()) made = child.get();
    return *made;
  }
};
