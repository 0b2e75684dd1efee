// The free ride's fan-out: room events reach the rider and the rank entry they concern by socket id.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"

class BroadMessage : public rs::Behaviour<BroadMessage> {
 public:
  static constexpr const char* kTypeName = "BroadMessage";
  static const std::vector<rs::Operation<BroadMessage>>& operations();

  /// The scene's fan-out; set when it is created.
  static inline rs::InstanceRef<BroadMessage> Instance;

  /// The container of remote and computer riders (the driver's realPlayerBox).
  rs::ObjectRef NetRealPlayerBox;
  /// The container of rank entries (the driver's RankContent).
  rs::ObjectRef RankPanelBox;

  void awake() override;

  /// Every rider under NetRealPlayerBox with data's "socketId" takes the entry's speed. A child without a rider
  /// control, or an entry without a usable "socketId" or "speed", ends the walk there (logged); riders already
  /// updated keep their speed.
  void changeNetPlayerPosition(const nlohmann::json& data);
  /// Every rank entry under RankPanelBox with data's "socketId" takes the entry's distance; failures as above.
  void changePlayerPanelInfo(const nlohmann::json& data);
  /// Every rank entry of `socketId` removes itself ("distroyMyRankPanel" to RankPanelBox and all below it).
  void destroyPlayer(const std::string& socketId);
  /// The user's own entry takes the HUD distance ("changeMeInfo" to RankPanelBox and all below it).
  void changeMePanelInfo(const std::string& id);
  /// The rider of `scoketId` under NetRealPlayerBox shows its camera for a while.
  void showClickPlayer(const std::string& scoketId);
};
