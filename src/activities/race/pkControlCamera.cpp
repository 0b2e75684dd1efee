/*
 * Runs a room's player cards and a camera rig that circles vehicleRoot. Outside callers reach the
 * methods by name through operations(), while update() advances the orbit each frame from the
 * touch state. A player entry passes through InstantiationPlayerSheet(), which uses cardOf() to
 * refuse repeats and currentRoomPlayerCount to place the card. destroySheet() uses the same lookup
 * before handing the leaver on to LobbyBroadMessage. start() opens the socket that backToLobby()
 * later sends on and goBackToApp() closes.
 */
#include "activities/race/pkControlCamera.h"

#include <algorithm>
#include <exception>

#include <glm/gtc/quaternion.hpp>

#include "activities/race/LobbyBroadMessage.h"
#include "activities/race/sheetItem.h"
#include "bridge/AppToScene.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/rooms/RoomFields.h"
#include "kits/workout/AvatarPicture.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Widgets.h"

namespace {

// Keeps a blend factor within 0 to 1, so a long frame lands on the target instead of overshooting
// it: 0.5 s times 3 gives 1.5, which becomes 1.
float clamp01(double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); }

}  // namespace

const std::vector<rs::Operation<pkControlCamera>>& pkControlCamera::operations() {
  // Built on the first call and shared afterwards. The sheet entry parses its text first, and
  // malformed JSON throws there, before the method runs.
  static const std::vector<rs::Operation<pkControlCamera>> table = {
      {"backToLobby", [](pkControlCamera& c, const std::string&) { c.backToLobby(); }},
      {"goBackToApp", [](pkControlCamera& c, const std::string&) { c.goBackToApp(); }},
      {"showLobbyRoomPanel", [](pkControlCamera& c, const std::string&) { c.showLobbyRoomPanel(); }},
      {"InstantiationPlayerSheet",
       [](pkControlCamera& c, const std::string& data) { c.InstantiationPlayerSheet(nlohmann::json::parse(data)); }},
  };
  return table;
}

pkControlCamera::pkControlCamera(SceneParts parts)
    : vehicleRoot(std::move(parts.vehicleRoot)),
      lobbyRoomPanel(std::move(parts.lobbyRoomPanel)),
      RoomPlayerPanel(std::move(parts.RoomPlayerPanel)),
      RoomPlayerItem(std::move(parts.RoomPlayerItem)),
      sheetCotent(std::move(parts.sheetCotent)) {}

void pkControlCamera::awake() { Instance.publish(this); }

void pkControlCamera::start() { RaceSocketCtrl::instance().ConnectSocket(); }

void pkControlCamera::update() { orbit(); }

// The showroom camera: a swipe turns it faster and zooms in; at rest it drifts and zooms back out. A finger held
// still leaves both as they were.
void pkControlCamera::orbit() {
  // Share of the gap to the wanted step closed this frame. At 60 frames per second it is 0.05, so
  // a full swipe takes x from 0.1 to 0.1 + (10 - 0.1) * 0.05, about 0.6.
  const float follow = clamp01(rs::Time::deltaTime() * 3.0);
  float targetView = kRestView;
  bool zoom = true;
  if (rs::Input::touchCount() == 1) {
    const rs::Touch touch = rs::Input::touch(0);
    if (touch.phase == rs::TouchPhase::Moved) {
      // Clamping the finger's travel bounds the wanted step to 10 degrees either way at the
      // default cameraRotateSpeed of 5. The sign sets the direction of the orbit.
      const float d = std::clamp(touch.deltaPosition.x, -2.0f, 2.0f);
      x += (cameraRotateSpeed * d - x) * follow;
      if (rs::Camera* camera = rs::Camera::main())
        camera->fieldOfView = std::clamp(camera->fieldOfView, kSwipeView, kRestView);
      targetView = kSwipeView;
    } else {
      // Neither x nor the zoom moves here, but the rig still turns below by the last x, so a
      // resting finger holds the current speed rather than stopping the orbit.
      zoom = false;
    }
  } else {
    // Reached with no finger or with several. The step eases towards 5 * 0.02 = 0.1 degrees, which
    // is the idle drift.
    x += (cameraRotateSpeed * 0.02f - x) * follow;
  }
  if (zoom) {
    // Closes the gap at one third of the orbit's rate. From 60 towards 50 at 60 frames per second,
    // the first frame takes off 10 / 60, about 0.17 degrees.
    if (rs::Camera* camera = rs::Camera::main())
      camera->fieldOfView += (targetView - camera->fieldOfView) * clamp01(rs::Time::deltaTime());
  }
  const rs::SceneObject* pivot = vehicleRoot.get();
  if (!pivot) return;
  rs::SceneObject& rig = object();
  // The turn is about the vertical axis. Applying it to both the offset from the pivot and the
  // rig's rotation keeps height and distance, and the pivot stays at the same place in view.
  const glm::quat turn = glm::angleAxis(glm::radians(x), glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::vec3 centre = pivot->position();
  rig.setPosition(centre + turn * (rig.position() - centre));
  rig.setRotation(turn * rig.rotation());
}

void pkControlCamera::InstantiationPlayerSheet(const nlohmann::json& data) {
  // Every field first: an entry that cannot be carded changes neither the count nor the list.
  const std::string nickName = RoomFields::text(data, "nickName");
  const std::string socketId = RoomFields::text(data, "socketId");
  const std::string accountId = RoomFields::text(data, "accountId");
  const std::string avatarUrl = RoomFields::text(data, "avatar");
  // Checked ahead of the count, so a repeated entry neither uses up a place nor shifts the cards
  // that follow.
  if (cardOf(socketId)) {
    rs::Log::warning("pkControlCamera: player " + socketId + " already has a card; the repeat is ignored");
    return;
  }
  rs::SceneObject* list = RoomPlayerPanel.get();
  if (!list || !RoomPlayerItem.valid()) {
    rs::Log::error("pkControlCamera: the room panel has no card list");
    return;
  }
  if (currentRoomPlayerCount >= kMaxCards) {
    // Logged once per full room. destroySheet() for a carded player and backToLobby() both rearm
    // the message.
    if (!cardLimitLogged_) rs::Log::warning("pkControlCamera: the room reports more than 100 players; the rest is not shown");
    cardLimitLogged_ = true;
    return;
  }
  ++currentRoomPlayerCount;
  rs::SceneObject& copy = RoomPlayerItem.instantiate(list);
  sheetItem* card = copy.getComponent<sheetItem>();
  if (!card) return;
  card->socketId = socketId;
  card->accountId = accountId;
  // The count already includes this card, so the offset uses one less: the first card sits at 0
  // and the third at two card widths.
  if (auto* frame = copy.getComponent<rs::Image>())
    frame->rect.anchoredPosition.x = sheetItem::kCardWidth * static_cast<float>(currentRoomPlayerCount - 1);
  if (rs::Text* name = card->nickName.get()) name->text = nickName;
  AvatarPicture::load(card->avatar.get(), avatarUrl);
}

void pkControlCamera::showLobbyRoomPanel() {
  if (rs::SceneObject* panel = lobbyRoomPanel.get()) panel->setActive(true);
}

void pkControlCamera::destroySheet(const std::string& socketId) {
  if (!cardOf(socketId)) {
    ++currentRoomPlayerCount;
    rs::Log::warning("pkControlCamera: player " + socketId + " left without a card in the room");
    return;
  }
  // A card is about to go, so running into the limit again is worth a new log line. The card is
  // not removed here; the id goes to LobbyBroadMessage.
  cardLimitLogged_ = false;
  if (LobbyBroadMessage* fanOut = LobbyBroadMessage::Instance.get()) fanOut->destroySheet(socketId);
}

void pkControlCamera::backToLobby() {
  currentRoomPlayerCount = 0;
  cardLimitLogged_ = false;
  RaceSocketCtrl::instance().send(RoomPayloads::leaveTheRoom());
  if (rs::SceneObject* list = sheetCotent.get()) {
    for (const auto& child : list->children()) {
      // A child with a sheetItem leaves through the card's own remove(); other children have no
      // such step and are destroyed directly.
      if (auto* card = child->getComponent<sheetItem>())
        card->remove();
      else
        child->destroy();
    }
  }
  if (rs::SceneObject* panel = lobbyRoomPanel.get()) panel->setActive(false);
}

void pkControlCamera::goBackToApp() {
  RaceSocketCtrl::instance().socketIO.close();
  AppToScene::tellAppBack();
}

rs::SceneObject* pkControlCamera::cardOf(const std::string& socketId) const {
  const rs::SceneObject* list = RoomPlayerPanel.get();
  if (!list) return nullptr;
  for (const auto& child : list->children()) {
    const sheetItem* card = child->getComponent<sheetItem>();
    // Cards on their way out do not match, so a player who leaves and comes straight back can get
    // a new card while the old one is still in the list.
    if (card && !card->removed() && !child->isDestroyed() && card->socketId == socketId) return child.get();
  }
  return nullptr;
}
