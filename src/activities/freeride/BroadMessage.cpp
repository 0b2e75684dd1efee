/*
 * Passes room events on to the riders and rank entries they concern by walking the children of two
 * containers. The two methods that take JSON compare socket ids through forEachOf and log whatever
 * goes wrong, so a bad message does not throw into the room code. The others take a plain id and
 * pass over children that lack the component.
 */
#include "activities/freeride/BroadMessage.h"

#include <exception>
#include <stdexcept>

#include "activities/freeride/FreeMotionPlayerCtrl.h"
#include "activities/freeride/PlayerRaceResult.h"
#include "kits/rooms/RoomFields.h"
#include "platform/core/Log.h"

namespace {

// Runs `visit` on every child of `box` with the component T whose socket id is `socketId`; a child without T
// ends the walk (the caller logs it).
template <class T, class Visit>
void forEachOf(const rs::ObjectRef& box, const std::string& socketId, const char* what, Visit visit) {
  rs::SceneObject* container = box.get();
  if (!container) return;
  const auto children = container->children();
  for (const auto& child : children) {
    // A destroyed child can still be in the list; it is passed over before the component test,
    // which would otherwise end the walk for it.
    if (child->isDestroyed()) continue;
    T* target = child->getComponent<T>();
    if (!target) throw std::runtime_error(child->name() + " has no " + what);
    // The walk goes on after a hit, so several children with the same id are all visited.
    if (target->socketId == socketId) visit(*target);
  }
}

}  // namespace

// The two JSON operations parse their text here, outside the try blocks of the methods: text that
// is not JSON throws to whoever runs the operation.
const std::vector<rs::Operation<BroadMessage>>& BroadMessage::operations() {
  static const std::vector<rs::Operation<BroadMessage>> table = {
      {"changeNetPlayerPosition",
       [](BroadMessage& b, const std::string& s) { b.changeNetPlayerPosition(nlohmann::json::parse(s)); }},
      {"changePlayerPanelInfo",
       [](BroadMessage& b, const std::string& s) { b.changePlayerPanelInfo(nlohmann::json::parse(s)); }},
      {"destroyPlayer", [](BroadMessage& b, const std::string& id) { b.destroyPlayer(id); }},
      {"changeMePanelInfo", [](BroadMessage& b, const std::string& id) { b.changeMePanelInfo(id); }},
      {"showClickPlayer", [](BroadMessage& b, const std::string& id) { b.showClickPlayer(id); }},
  };
  return table;
}

void BroadMessage::awake() { Instance.publish(this); }

void BroadMessage::changeNetPlayerPosition(const nlohmann::json& data) {
  try {
    const std::string socketId = RoomFields::text(data, "socketId");
    forEachOf<FreeMotionPlayerCtrl>(NetRealPlayerBox, socketId, "rider control",
                                    [&](FreeMotionPlayerCtrl& rider) { rider.changePosition(data); });
  } catch (const std::exception& e) {
    rs::Log::exception(std::string("更新远程骑手失败 \"changeNetPlayerPosition\": ") + e.what());
  }
}

void BroadMessage::changePlayerPanelInfo(const nlohmann::json& data) {
  try {
    const std::string socketId = RoomFields::text(data, "socketId");
    forEachOf<PlayerRaceResult>(RankPanelBox, socketId, "rank entry",
                                [&](PlayerRaceResult& entry) { entry.changePanelInfo(data); });
  } catch (const std::exception& e) {
    rs::Log::exception(std::string("更新排名失败 \"changePlayerPanelInfo\": ") + e.what());
  }
}

// Unlike the walks in this class, this sends a message by name down from the container, so the
// name has to match the operation the entries offer.
void BroadMessage::destroyPlayer(const std::string& socketId) {
  if (rs::SceneObject* box = RankPanelBox.get()) box->broadcastMessage("distroyMyRankPanel", socketId);
}

void BroadMessage::changeMePanelInfo(const std::string& id) {
  // Only the entries themselves take it: the walk over every widget below them cost a frame its budget in a
  // room of thousands.
  rs::SceneObject* box = RankPanelBox.get();
  if (!box) return;
  const auto children = box->children();
  for (const auto& child : children) {
    if (child->isDestroyed()) continue;
    // No id is compared here: each entry is handed the id and handles it in changeMeInfo.
    if (auto* entry = child->getComponent<PlayerRaceResult>()) entry->changeMeInfo(id);
  }
}

void BroadMessage::showClickPlayer(const std::string& scoketId) {
  rs::SceneObject* box = NetRealPlayerBox.get();
  if (!box) return;
  const auto children = box->children();
  // A child without a rider control is skipped here, where forEachOf would throw.
  for (const auto& child : children)
    if (auto* rider = child->getComponent<FreeMotionPlayerCtrl>(); rider && rider->socketId == scoketId)
      rider->showMeCamera(scoketId);
}
