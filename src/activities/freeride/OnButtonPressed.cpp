/*
 * Turns the rider's camera for as long as the control is held. The pointer events only set or
 * clear a flag and stamp the press time, and the frame update does the turning, spaced by that
 * stamp.
 */
#include "activities/freeride/OnButtonPressed.h"

#include <glm/gtc/quaternion.hpp>

#include "activities/freeride/FreeMotionInit.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

const std::vector<rs::Operation<OnButtonPressed>>& OnButtonPressed::operations() {
  static const std::vector<rs::Operation<OnButtonPressed>> table = {
      {"onPointerDown", [](OnButtonPressed& b, const std::string&) { b.onPointerDown(); }},
      {"onPointerUp", [](OnButtonPressed& b, const std::string&) { b.onPointerUp(); }},
      {"onPointerExit", [](OnButtonPressed& b, const std::string&) { b.onPointerExit(); }},
  };
  return table;
}

void OnButtonPressed::onPointerDown() {
  isDown = true;
  lastIsDownTime = static_cast<float>(rs::Time::time());
}

void OnButtonPressed::onPointerUp() { isDown = false; }

void OnButtonPressed::onPointerExit() { isDown = false; }

void OnButtonPressed::update() {
  if (!isDown) return;
  const float now = static_cast<float>(rs::Time::time());
  if (now - lastIsDownTime <= delay) return;
  const FreeMotionInit* driver = FreeMotionInit::Instance.get();
  // A missing driver, rider or camera each ends in a null camera, and the turn is skipped.
  rs::SceneObject* rider = driver ? driver->Mycharacter.get() : nullptr;
  if (rs::SceneObject* camera = rider ? rider->findChild("Camera") : nullptr) {
    // About the vertical axis through the camera's own position: only its heading changes.
    const float degrees = kDegreesPerSecond * static_cast<float>(rs::Time::deltaTime());
    // Multiplying from the left turns about the parent's vertical axis, so the camera's tilt
    // survives. A 0.02 s frame gives 3 degrees.
    camera->localRotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)) * camera->localRotation;
  }
  lastIsDownTime = now;
}
