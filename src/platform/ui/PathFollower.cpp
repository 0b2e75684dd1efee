#include "platform/ui/PathFollower.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

namespace rs {

void PathFollower::setRoute(std::shared_ptr<const Route> route, int startWaypoint) {
  if (!route || route->empty()) {
    Log::error("PathFollower on " + object().name() + ": a route without waypoints");
    route_.reset();
    return;
  }
  const int last = static_cast<int>(route->size()) - 1;
  if (startWaypoint < 0 || startWaypoint > last) {
    Log::warning("PathFollower on " + object().name() + ": start waypoint " + std::to_string(startWaypoint) +
                 " outside 0.." + std::to_string(last));
    startWaypoint = startWaypoint < 0 ? 0 : last;
  }
  route_ = std::move(route);
  heading_ = {};
  travelled_ = 0.0;
  atEnd_ = false;
  position_ = {static_cast<std::size_t>(startWaypoint), 0.0};
  const std::size_t segments = route_->segmentCount();
  if (!route_->closed() && position_.segment >= segments) {
    // Starting on the last waypoint of an open route: already at its end.
    atEnd_ = true;
    if (segments > 0) position_ = {segments - 1, route_->segmentLength(segments - 1)};
  }
  applyPose();
  // A placement is a jump, not a motion: trigger volumes between the old and new place are not crossed.
  Physics::resetMotion(object());
}

void PathFollower::setSpeed(float unitsPerSecond) {
  speed_ = std::isfinite(unitsPerSecond) && unitsPerSecond > 0.0f ? unitsPerSecond : 0.0f;
}

int PathFollower::currentWaypoint() const {
  if (!route_) return 0;
  if (atEnd_) return static_cast<int>(route_->size()) - 1;
  return static_cast<int>(position_.segment);
}

void PathFollower::update() {
  if (!route_) return;
  advance(static_cast<double>(speed_) * Engine::get().deltaTime());
  applyPose();
}

void PathFollower::advance(double distance) {
  const double lap = route_->length();
  if (distance <= 0.0 || atEnd_ || lap <= 0.0) return;
  if (route_->closed() && distance > lap) {
    // Whole laps first, so the walk below covers less than one lap whatever the speed. The remainder is exact
    // (fmod does not round): taking laps × lap off instead would leave, at huge speeds or on tiny routes, a rounding
    // error worth billions of laps for the walk.
    const double rest = std::fmod(distance, lap);
    travelled_ += distance - rest;
    distance = rest;
  }
  const std::size_t segments = route_->segmentCount();
  // Less than a lap crosses each waypoint once, twice at most where the subtractions round; the bound keeps a
  // frame's work to a few passes over the route however the numbers round.
  const std::size_t maxSteps = 2 * segments + 2;
  for (std::size_t step = 0; step < maxSteps && distance > 0.0; ++step) {
    const double length = route_->segmentLength(position_.segment);
    const double remaining = length - position_.offset;
    if (distance < remaining) {
      position_.offset += distance;
      travelled_ += distance;
      return;
    }
    distance -= remaining;
    travelled_ += remaining;
    if (!route_->closed() && position_.segment + 1 >= segments) {
      position_.offset = length;
      atEnd_ = true;
      return;
    }
    position_ = {(position_.segment + 1) % segments, 0.0};
  }
}

void PathFollower::applyPose() {
  SceneObject& self = object();
  const glm::vec3 point = route_->pointAt(position_);
  const std::optional<glm::quat>& heading = headingOn(position_.segment);
  // Straight up or down has no heading: keep the last one.
  if (heading)
    self.setPositionAndRotation(point, *heading);
  else
    self.setPosition(point);
}

const std::optional<glm::quat>& PathFollower::workOutHeading(std::size_t segment) {
  const glm::vec3 direction = route_->directionAt({segment, 0.0});
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  heading_ = {segment, true, std::nullopt};
  const bool vertical = glm::length(glm::cross(direction, up)) < 1e-6f;
  if (!vertical) heading_.rotation = glm::quatLookAtLH(direction, up);
  return heading_.rotation;
}

}  // namespace rs
