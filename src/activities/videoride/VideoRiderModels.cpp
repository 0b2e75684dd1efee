/*
 * Builds the video ride's riders from two shared pieces, the animated parts and the mover with its
 * state dump. The computer rider's template uses both on one object, while the user's side splits
 * them: the model has the parts and the carrier has the mover.
 */
#include "activities/videoride/VideoRiderModels.h"

#include "activities/videoride/ArPlayerMove.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Watched.h"
#include "platform/ui/Animator.h"

namespace {

constexpr const char* kController = "VideoRider";

void addAnimatedParts(rs::SceneObject& root) {
  // Both parts get the same controller, so one set of triggers fits bike and rider.
  for (const char* part : {"bike", "rider"})
    rs::SceneObject::create(part, &root).addComponent<rs::Animator>().controller = kController;
}

void describeRider(const ArPlayerMove& mover, nlohmann::ordered_json& out) {
  out["isPlayer"] = mover.isPlayer;
  out["moveLen"] = mover.moveLen;
  out["riderSpeed"] = mover.speed;
  out["xOffset"] = mover.xOffset;
  out["state"] = ArPlayerMove::triggerOf(mover.currentState);
}

void addMover(rs::SceneObject& root) {
  ArPlayerMove& mover = root.addComponent<ArPlayerMove>();
  rs::ComponentRef<ArPlayerMove> ref(&mover);
  // The description may be asked for after the mover has gone, so it holds a reference and then
  // adds nothing.
  root.addComponent<rs::Watched>().describe = [ref](nlohmann::ordered_json& out) {
    if (const ArPlayerMove* m = ref.get()) describeRider(*m, out);
  };
}

}  // namespace

rs::Template userRiderModel() { return rs::Template("ArPlayer", addAnimatedParts); }

rs::Template computerRider() {
  return rs::Template("ArNpc", [](rs::SceneObject& root) {
    addMover(root);
    addAnimatedParts(root);
  });
}

rs::SceneObject& addRiderCarrier() {
  rs::SceneObject& carrier = rs::SceneObject::create("playerCarTrans");
  addMover(carrier);
  // While the carrier is inactive, SlopeGraph::followRiders passes it over and makes no marker.
  carrier.setActive(false);
  return carrier;
}
