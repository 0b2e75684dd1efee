/*
 * Drives a character's animator from a frame counter, switching its cheer flag on and off, and
 * resets its speed and heading on each update.
 */
#include "activities/kart/test.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Animator.h"

namespace {
constexpr int kCheerFrom = 200;
constexpr int kCheerUntil = 220;
}  // namespace

const std::vector<rs::Operation<test>>& test::operations() {
  static const std::vector<rs::Operation<test>> table;
  return table;
}

void test::start() {
  if (auto* animator = object().getComponent<rs::Animator>()) animator->setFloat("Speed", 2.1f);
}

void test::update() {
  // Raised before the tests: starting from 1, the 200th update sees 201 and begins the cheer, and
  // the 220th sees 221 and clears it.
  ++a;
  auto* animator = object().getComponent<rs::Animator>();
  if (a > kCheerFrom && !s) {
    s = true;
    rs::Log::info("asdfasd");
    if (animator) animator->setBool("Cheer", true);
  }
  if (a > kCheerUntil && animator) animator->setBool("Cheer", false);
  if (animator) animator->setFloat("Speed", 2.0f);
  object().setEulerAngles({0.0f, -180.0f, 0.0f});
}
