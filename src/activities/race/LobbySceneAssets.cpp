/*
 * Builds the lobby's object tree in code and wires its buttons to the controllers. The order
 * matters: the bike, canvas, room list and card list come first, because the room panel controller
 * is constructed from references to them, and the buttons that call that controller follow. The
 * fan-out comes last and is given the room list and the card list. The picker's panels carry child
 * names that LobbyCtrl later searches for, so a renamed child would no longer be found.
 */
#include "activities/race/LobbySceneAssets.h"

#include <string>

#include "activities/race/LobbyBroadMessage.h"
#include "activities/race/LobbyCtrl.h"
#include "activities/race/RoomCardRow.h"
#include "activities/race/lobbyRoomItem.h"
#include "activities/race/pkControlCamera.h"
#include "activities/race/sheetItem.h"
#include "bridge/BridgeScenes.h"
#include "kits/overlay/MusicManager.h"
#include "kits/scenekit/Light.h"
#include "kits/workout/HudLayout.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Widgets.h"

namespace {

using rs::SceneObject;
using L = HudLayout;

SceneObject& addShowroomBike() {
  SceneObject& bike = SceneObject::create("vehicleRoot");
  bike.addComponent<rs::Animator>().controller = "BikeRider";
  return bike;
}

// The rig stands back from the bike; the orbit turns it about the bike.
SceneObject& addCameraRig() {
  SceneObject& rig = SceneObject::create("CameraRig");
  rig.localPosition = {0.0f, 1.6f, -6.0f};
  SceneObject& camera = SceneObject::create("Main Camera", &rig);
  camera.tag = "MainCamera";
  camera.addComponent<rs::Camera>();
  // The tilt belongs to the camera and not to the rig, so turning the rig about the bike leaves it
  // alone.
  camera.setEulerAngles({8.0f, 0.0f, 0.0f});
  return rig;
}

// Entries are stacked 130 apart and are 110 high, which leaves 20 between them. Slot 0 starts 20
// below the top and slot 3 at 410, ending at 520 inside the 560 high list; a fifth would reach 650
// and stick out.
void addRoomButton(SceneObject& list, const char* room, int slot) {
  SceneObject& entry = L::panel(room, list, L::kTop, L::kTop, {0, -20.0f - 130.0f * slot}, {520, 110}, L::shade());
  auto& item = entry.addComponent<lobbyRoomItem>();
  // LobbyBroadMessage groups the buttons by this name, so it has to be set before the first
  // gathering and be spelled as in the room states.
  item.roomName = room;
  L::text("roomName", entry, L::kLeft, L::kLeft, {24, 0}, {260, 90}, 36, room);
  rs::Button& button = L::button("Button", entry, L::kRight, L::kRight, {-20, 0}, {200, 80}, "button",
                                 L::call(item, &lobbyRoomItem::isCanjoinRoom));
  if (auto* image = button.object().getComponent<rs::Image>()) image->color = lobbyRoomItem::kOpenColour;
  L::text("Text", button.object(), L::kCentre, L::kCentre, {0, 0}, {200, 80}, 36, lobbyRoomItem::kOpenLabel);
}

SceneObject& addRoomList(SceneObject& canvas) {
  SceneObject& list = L::panel("RoomContent", canvas, L::kLeft, L::kLeft, {40, 0}, {560, 560}, L::dialog());
  for (std::size_t k = 0; k < kLobbyRaceRooms.size(); ++k) addRoomButton(list, kLobbyRaceRooms[k], static_cast<int>(k));
  return list;
}

// Fills the root of each card made from the RoomPlayerItem template. The frame is 20 narrower than
// sheetItem::kCardWidth, and the card component is given pointers to widgets of its own object, so
// they live and go together.
void buildCard(SceneObject& root) {
  auto& frame = root.addComponent<rs::Image>();
  frame.place({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {sheetItem::kCardWidth - 20.0f, 360});
  frame.color = L::shade();
  auto& card = root.addComponent<sheetItem>();
  SceneObject& picture = L::object("avatar", root);
  card.avatar = &L::widget<rs::RawImage>(picture, L::kTop, L::kTop, {0, -30}, {180, 180});
  card.nickName = &L::text("nickName", root, L::kBottom, L::kBottom, {0, 40}, {260, 70}, 32);
}

// The card list is where cards are added, removed and emptied: RoomPlayerPanel, sheetCotent and RoomSheet alike.
void addRoomPanel(SceneObject& canvas, pkControlCamera::SceneParts& parts) {
  SceneObject& panel = L::panel("lobbyRoomPanel", canvas, L::kRight, L::kRight, {-40, 0}, {1200, 620}, L::dialog());
  L::text("roomTitle", panel, L::kTop, L::kTop, {0, -20}, {800, 80}, 44, "房间");
  SceneObject& cards = L::panel("sheetCotent", panel, L::kCentre, L::kCentre, {0, 0}, {1160, 380}, {0, 0, 0, 0});
  cards.addComponent<RoomCardRow>();
  panel.setActive(false);
  parts.lobbyRoomPanel = panel;
  parts.RoomPlayerPanel = cards;
  parts.sheetCotent = cards;
  // Keeps the builder rather than a finished card: buildCard runs on the root of a new object when
  // a card is made.
  parts.RoomPlayerItem = rs::Template("RoomPlayerItem", buildCard);
}

// The child is named "Text" because LobbyCtrl::showTip looks for that name to write the tip.
// Panels are created complete and then switched to their first state.
rs::ObjectRef addPanel(const std::string& name, SceneObject& parent, glm::vec2 position, const std::string& text,
                       bool active) {
  SceneObject& panel = L::panel(name, parent, L::kTop, L::kTop, position, {560, 90}, L::shade());
  L::text("Text", panel, L::kCentre, L::kCentre, {0, 0}, {540, 80}, 32, text);
  panel.setActive(active);
  return panel;
}

// The room picker: hidden until its button opens it, since its start connects again.
void addRoomPicker(SceneObject& canvas) {
  SceneObject& picker = L::panel("LobbyCtrl", canvas, L::kCentre, L::kCentre, {0, 0}, {1400, 900}, L::dialog());
  auto& ctrl = picker.addComponent<LobbyCtrl>();
  // Lists the fields in room order, so that entry i fills rooms[i - 1], the same field that
  // LobbyCtrl::roomEntry(i) returns.
  rs::ObjectRef* rooms[] = {&ctrl.Room1, &ctrl.Room2, &ctrl.Room3, &ctrl.Room4};
  for (int i = 1; i <= 4; ++i) {
    const std::string name = "Room" + std::to_string(i);
    // The press handler holds a component reference instead of the raw pointer, so a press after
    // the picker is gone does nothing.
    rs::ComponentRef<LobbyCtrl> ref(&ctrl);
    // Entries stand 330 apart and are 300 wide: they begin at 40, 370, 700 and 1030, and the last
    // ends at 1330 within the 1400 wide picker.
    rs::Button& entry = L::button(name, picker, L::kTopLeft, L::kTopLeft, {40.0f + 330.0f * (i - 1), -40}, {300, 200},
                                  "button", [ref, i] {
                                    if (LobbyCtrl* c = ref.get()) c->JoinHome(i);
                                  }, "room" + std::to_string(i));
    // changeLobbyTips finds this label by the name "Tips". It starts as smooth, which agrees with
    // the player counts starting at 0.
    L::text("Tips", entry.object(), L::kBottom, L::kBottom, {0, 10}, {280, 60}, 30, LobbyCtrl::kSmoothLabel);
    *rooms[i - 1] = entry.object();
  }
  rs::Button& signUp = L::button("ApplySignupBtn", picker, L::kBottom, L::kBottom, {-300, 40}, {360, 100}, "button",
                                 L::call(ctrl, &LobbyCtrl::eventRegistration));
  // changeRegistBtnStatuse replaces this text, finding it by the child name "Text".
  L::text("Text", signUp.object(), L::kCentre, L::kCentre, {0, 0}, {340, 90}, 34, "报名比赛");
  ctrl.ApplySignupBtn = signUp.object();
  L::button("goToAPP", picker, L::kBottom, L::kBottom, {300, 40}, {300, 100}, "button",
            L::call(ctrl, &LobbyCtrl::goToAPP), "返回");
  ctrl.RegularTimePanel = addPanel("RegularTimePanel", picker, {0, -300}, "比赛时间", true);
  // BeginRace and WatchRace share one position and both start hidden; LobbyCtrl switches them as
  // the race state comes in.
  ctrl.BeginRace = addPanel("BeginRace", picker, {0, -400}, "开始比赛", false);
  ctrl.WatchRace = addPanel("WatchRace", picker, {0, -400}, "观看比赛", false);
  ctrl.CutDownPanel = addPanel("CutDownPanel", picker, {0, -500}, "", false);
  ctrl.LobbyTips = addPanel("LobbyTips", picker, {0, -600}, "", false);
  // The figure starts without text, since LobbyCtrl::instantiateCutText writes the time into each
  // copy. The Text has to sit on the root itself, where that method looks for it.
  ctrl.cutText = rs::Template("cutText", [](SceneObject& root) {
    auto& figure = root.addComponent<rs::Text>();
    figure.place(L::kCentre, L::kCentre, L::kCentre, {0, 0}, {200, 90});
    figure.fontSize = 60;
  });
  picker.setActive(false);
  // The lobby's way into the picker: opening it starts the picker, which connects as its start says.
  rs::ObjectRef pickerRef(picker);
  L::button("openRoomPicker", canvas, L::kTopRight, L::kTopRight, {-40, -25}, {240, 100}, "button", [pickerRef] {
    if (SceneObject* p = pickerRef.get()) p->setActive(true);
  }, "自由骑行");
}

}  // namespace

void buildLobbyScene() {
  addAppToScene();
  MusicManager::instance();
  SceneObject& sun = SceneObject::create("Directional Light");
  sun.addComponent<Light>();
  sun.setEulerAngles({50.0f, 30.0f, 0.0f});
  SceneObject& bike = addShowroomBike();
  SceneObject& rig = addCameraRig();

  SceneObject& canvas = SceneObject::create("Canvas");
  canvas.addComponent<rs::Canvas>().renderMode = rs::CanvasRenderMode::ScreenSpace;
  SceneObject& rooms = addRoomList(canvas);
  pkControlCamera::SceneParts parts;
  parts.vehicleRoot = bike;
  addRoomPanel(canvas, parts);
  // Copied before parts is moved into the controller, because the moved-from struct can no longer
  // be relied on and the fan-out still needs the card list below.
  const rs::ObjectRef cards = parts.sheetCotent;
  auto& room = rig.addComponent<pkControlCamera>(std::move(parts));
  // The leave control of the room panel and the back control of the lobby.
  if (rs::SceneObject* panel = room.lobbyRoomPanel.get())
    L::button("backToLobby", *panel, L::kBottom, L::kBottom, {0, 24}, {300, 90}, "button",
              L::call(room, &pkControlCamera::backToLobby), "离开房间");
  L::button("goBackToApp", canvas, L::kTopLeft, L::kTopLeft, {40, -25}, {100, 100}, "exit",
            L::call(room, &pkControlCamera::goBackToApp));
  addRoomPicker(canvas);

  auto& fanOut = SceneObject::create("LobbyBroadMessage").addComponent<LobbyBroadMessage>();
  // Points at the same list object that addRoomList filled, so the room buttons are found beneath
  // it by the first state that comes in.
  fanOut.RoomContent = rooms;
  fanOut.RoomSheet = cards;
}
