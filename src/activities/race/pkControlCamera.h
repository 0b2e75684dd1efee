// The lobby's room panel and showroom: the panel of the room the server admitted the user to, with one player card
// per rider, and the camera rig that orbits the showroom bike and zooms on a swipe. It is what the lobby's room
// events reach (through LobbyRoomLink).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

class pkControlCamera : public rs::Behaviour<pkControlCamera> {
 public:
  static constexpr const char* kTypeName = "pkControlCamera";
  static const std::vector<rs::Operation<pkControlCamera>>& operations();

  /// Cards an open room shows at most; a server that reports more is not followed beyond (logged).
  static constexpr int kMaxCards = 100;
  /// Field of view of the showroom camera while swiping and at rest, degrees.
  static constexpr float kSwipeView = 50.0f;
  static constexpr float kRestView = 60.0f;

  /// The scene objects the controller works on.
  struct SceneParts {
    rs::ObjectRef vehicleRoot;
    rs::ObjectRef lobbyRoomPanel;
    rs::ObjectRef RoomPlayerPanel;
    rs::Template RoomPlayerItem;
    rs::ObjectRef sheetCotent;
  };

  /// The live controller; set when the scene starts.
  static inline rs::InstanceRef<pkControlCamera> Instance;

  explicit pkControlCamera(SceneParts parts);

  float cameraRotateSpeed = 5.0f;
  rs::ObjectRef vehicleRoot;
  /// Current orbit step, degrees per frame.
  float x = 0.0f;
  rs::ObjectRef lobbyRoomPanel;
  rs::ObjectRef RoomPlayerPanel;
  rs::Template RoomPlayerItem;
  rs::ObjectRef sheetCotent;
  int currentRoomPlayerCount = 0;

  void awake() override;
  void start() override;
  void update() override;

  /// Adds a card from {"nickName", "socketId", "accountId", "avatar"} and loads its avatar. A player already
  /// carded in the room, or an entry without the four fields, adds nothing (logged).
  void InstantiationPlayerSheet(const nlohmann::json& data);
  void showLobbyRoomPanel();
  /// Removes the card of `socketId`. A leaver without a card here (never carded, or already gone) gives back the
  /// count its event took.
  void destroySheet(const std::string& socketId);

  /// The room panel's leave control: the count goes to 0, the server hears "leaveTheRoom", the cards go and the
  /// panel hides. The connection stays.
  void backToLobby();
  /// The lobby's back control: closes the connection and returns to the host app.
  void goBackToApp();

 private:
  /// The live card of `socketId` in the card list, or null.
  rs::SceneObject* cardOf(const std::string& socketId) const;
  void orbit();
  bool cardLimitLogged_ = false;
};
