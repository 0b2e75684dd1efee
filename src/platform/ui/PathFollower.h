// Moves its object along a route at a settable speed, facing the way it goes.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Route.h"

namespace rs {

class PathFollower : public Component {
 public:
  std::string_view typeName() const override { return "PathFollower"; }

  /// Puts the object on `route` at waypoint `startWaypoint` (world position and heading) and restarts the distance
  /// count; the follower shares ownership of the route. A null or empty route is logged and leaves the follower
  /// without one; a waypoint outside the route is logged and clamped to it.
  void setRoute(std::shared_ptr<const Route> route, int startWaypoint = 0);
  /// The route ridden, or null; shared with whoever made it.
  const std::shared_ptr<const Route>& route() const { return route_; }
  /// True once a usable route has been set.
  bool hasRoute() const { return route_ != nullptr; }

  /// Speed along the route in world units per second, applied from the next frame on; negative or non-finite is 0.
  void setSpeed(float unitsPerSecond);
  /// Current speed in world units per second (never negative).
  float speed() const { return speed_; }

  /// Index of the last waypoint reached (the start of the segment being ridden); 0 without a route.
  int currentWaypoint() const;
  /// World units covered along the route since the last `setRoute`, laps included.
  double distanceTravelled() const { return travelled_; }
  /// True once the follower has stopped at the last waypoint of an open route.
  bool atEnd() const { return atEnd_; }
  /// Where on the route the follower is now.
  const RoutePosition& routePosition() const { return position_; }

  /// Each frame: moves by speed × frame time, crossing as many waypoints as that covers, then sets position and
  /// heading. Whole laps of a closed route are counted at once, so a frame costs a few passes over the route at
  /// most, whatever the speed and however short the route. The heading is set every frame, also when standing still.
  void update() override;

 private:
  // The world rotation that faces along a segment; none where it runs straight up or down.
  struct SegmentHeading {
    std::size_t segment = 0;
    bool known = false;
    std::optional<glm::quat> rotation;
  };

  void advance(double distance);
  void applyPose();
  // The heading depends on the segment alone, so it is worked out once each time a segment is entered.
  const std::optional<glm::quat>& headingOn(std::size_t segment) {
    return heading_.known && heading_.segment == segment ? heading_.rotation : workOutHeading(segment);
  }
  const std::optional<glm::quat>& workOutHeading(std::size_t segment);

  std::shared_ptr<const Route> route_;
  SegmentHeading heading_;  // of the segment last posed on; the route's geometry never changes
  RoutePosition position_;
  float speed_ = 0.0f;
  double travelled_ = 0.0;
  bool atEnd_ = false;
};

}  // namespace rs
