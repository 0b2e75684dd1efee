/*
 * Builds the ride's HUD as a tree of widgets under one root canvas and stores references to them
 * in MainCanvas, whose methods become the button actions. The live elements go under one hideable
 * object, the dialogs beside it, and the resistance code is attached last because it takes parts
 * made earlier. Once the scene runs, riding() and LaneGradient answer questions about the current
 * ride, and the registered handler passes a host stop to whichever HUD exists then.
 */
#include "activities/ride/RideHud.h"

#include <string>

#include "activities/ride/MainCanvas.h"
#include "activities/ride/movePlayer.h"
#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "kits/plans/PlanPlayer.h"
#include "kits/plans/RouteProfile.h"
#include "kits/plans/SlopeResistance.h"
#include "kits/workout/HudLayout.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widgets.h"

namespace {

using rs::SceneObject;
using L = HudLayout;

// Left column: the five riders, best first.
void buildRankList(MainCanvas& hud, SceneObject& ui) {
  SceneObject& list = L::panel("rankList", ui, L::kLeft, L::kLeft, {40, 60}, {380, 410}, L::shade());
  // Pointers to the HUD's own fields, so the loop fills them directly. The order must match
  // `names`, or a rider's place would show in the wrong row.
  rs::ComponentRef<rs::Text>* rows[] = {&hud.firstPlayer, &hud.secondPlayer, &hud.thirdPlayer, &hud.fourthPlayer,
                                        &hud.fifthPlayer};
  const char* names[] = {"firstPlayer", "secondPlayer", "thirdPlayer", "fourthPlayer", "fifthPlayer"};
  // Rows step down by 80: the tops run from -10 to -330, and the last row, 70 high, ends at -400,
  // which leaves 10 units free in the 410-high list.
  for (int k = 0; k < 5; ++k)
    *rows[k] = &L::text(names[k], list, L::kTopLeft, L::kTopLeft, {20, -10.0f - 80.0f * k}, {340, 70}, 36);
}

// Top right, right to left: exit, mute, view, connection.
void buildButtons(MainCanvas& hud, SceneObject& ui) {
  const glm::vec2 size{100, 100};
  // Slot 0 is nearest the right edge. Each further slot moves 120 to the left, a 100-wide button
  // plus a gap of 20, so slot 3 lands at x = -400.
  const auto at = [](int slot) { return glm::vec2{-40.0f - 120.0f * slot, -25.0f}; };
  const auto button = [&](const std::string& name, int slot, const std::string& sprite,
                           void (MainCanvas::*action)()) -> rs::Button& {
    return L::button(name, ui, L::kTopRight, L::kTopRight, at(slot), size, sprite, L::call(hud, action));
  };
  button("showExitGame", 0, "exit", &MainCanvas::showExitGame);
  // This button and the connection button leave an image reference in the HUD, so that its methods
  // can reach them after the build; exit and view need only their actions.
  hud.muteBtn = L::muteButton(ui, at(1), size, hud.unMute, L::call(hud, &MainCanvas::bgMusicMute));
  button("changeAngle", 2, "view", &MainCanvas::changeAngle);
  hud.bleStateBtn = L::connectionButton(ui, at(3), size, hud.disble, L::call(hud, &MainCanvas::connectToBle));
}

// Bottom left: the map picture with the riders' icons on it.
void buildMinimap(SceneObject& ui, const RideHudSettings& settings) {
  SceneObject& map = L::panel("Minimap", ui, L::kBottomLeft, L::kBottomLeft, {40, 40}, {300, 300}, L::shade());
  SceneObject& content = L::stretched("MapContent", map);
  SceneObject& texture = L::object("MapTexture", content);
  auto& picture = texture.addComponent<rs::Image>();
  // Anchored to all four corners with a size of -16, the picture is 16 units smaller than its
  // parent each way: 284 in a 300 panel, with a border of 8 all round.
  picture.place({0, 0}, {1, 1}, L::kCentre, {0, 0}, {-16, -16});
  picture.sprite = "map";
  // Icons are a child of the picture, not of the panel, so they share the picture's rectangle and
  // the world corners below line up with its edges.
  SceneObject& icons = L::stretched("Icons", texture);
  auto& minimap = map.addComponent<rs::Minimap>();
  minimap.icons = rs::ObjectRef(icons);
  minimap.worldMin = settings.mapWorldMin;
  minimap.worldMax = settings.mapWorldMax;
}

void buildFinalRanking(MainCanvas& hud, SceneObject& canvas) {
  SceneObject& panel = L::panel("endPanelRank", canvas, L::kCentre, L::kCentre, {0, 0}, {800, 760}, L::dialog());
  hud.endPanelRank = panel;
  L::text("rankTitle", panel, L::kTop, L::kTop, {0, -30}, {700, 80}, 48, "排名");
  rs::ComponentRef<rs::Text>* rows[] = {&hud.endPanelFirstPlayer, &hud.endPanelSecondPlayer, &hud.endPanelThirdPlayer,
                                        &hud.endPanelFourthPlayer, &hud.endPanelFifthPlayer};
  const char* names[] = {"endPanelFirstPlayer", "endPanelSecondPlayer", "endPanelThirdPlayer",
                         "endPanelFourthPlayer", "endPanelFifthPlayer"};
  // The last row starts at -490 and ends at -570. The buttons reach up to 140 above the bottom of
  // the 760-high panel, which is -620, so a sixth row at this spacing would overlap them.
  for (int k = 0; k < 5; ++k)
    *rows[k] = &L::text(names[k], panel, L::kTop, L::kTop, {0, -130.0f - 90.0f * k}, {600, 80}, 40);
  L::button("showRecordPanal", panel, L::kBottom, L::kBottom, {-180, 40}, {300, 100}, "button",
            L::call(hud, &MainCanvas::showRecordPanal), "查看记录");
  L::button("goBackToApp", panel, L::kBottom, L::kBottom, {180, 40}, {300, 100}, "button",
            L::call(hud, &MainCanvas::goBackToApp), "返回");
  panel.setActive(false);
}

// The ride runs from the end of the countdown until the last lap is done or the HUD ends the workout (exit,
// signal loss).
bool riding() {
  // With no mover or no HUD in the scene the answer is false; the null checks stand before the
  // flags they protect.
  const movePlayer* mover = movePlayer::instance.get();
  const MainCanvas* hud = MainCanvas::Instance.get();
  return mover && mover->isStart && !mover->isCompleteGame && hud && !hud->isEndGame;
}

// The gradient under the user's rider on the lane it rides, from the lane's heights.
class LaneGradient {
 public:
  std::optional<double> operator()() {
    if (!riding()) return std::nullopt;
    const rs::SceneObject* rider = movePlayer::instance->playerObj.get();
    const auto* follower = rider ? rider->getComponent<rs::PathFollower>() : nullptr;
    if (!follower || !follower->hasRoute()) return std::nullopt;
    // Building a profile walks the whole lane, so it is kept until the rider changes route.
    // Holding the shared pointer also keeps the old route alive, so a new one cannot reuse its
    // address and be taken for it.
    if (follower->route() != route_) {
      route_ = follower->route();
      profile_ = RouteProfile(route_->waypoints(), route_->closed());
    }
    // The follower gives a segment and an offset within it, while the profile works in distance
    // along the lane, so the position is converted first.
    const rs::RoutePosition& at = follower->routePosition();
    return profile_.gradientAhead(profile_.distanceAt(at.segment, at.offset));
  }

 private:
  std::shared_ptr<const rs::Route> route_;
  RouteProfile profile_;
};

// Call this only after UIElements, the notice and the record panel are built, since it reads those
// HUD fields at once. `riding` is passed as a function so that the state is checked at the time of
// use.
void attachResistance(MainCanvas& hud, SceneObject& canvas) {
  PlanPlayer::attach(canvas, {hud.UIElements, hud.notice, hud.record.panel}, riding).lapsInto(hud);
  SlopeResistance::attach(canvas, LaneGradient());
}

}  // namespace

MainCanvas& buildRideHud(const RideHudSettings& settings) {
  SceneObject& canvas = SceneObject::create("Canvas");
  canvas.addComponent<rs::Canvas>().renderMode = rs::CanvasRenderMode::ScreenSpace;
  MainCanvas& hud = canvas.addComponent<MainCanvas>();

  // The live HUD; the dialogs and panels stay beside it, so hiding it leaves them showing.
  SceneObject& ui = L::stretched("UIElements", canvas);
  hud.UIElements = ui;
  // Assigning the whole struct also fills `time`, `cadence` and the other MainCanvas fields that
  // are C++ references into `live`. The record panel, exit dialog and notice below work the same
  // way.
  hud.live = L::liveValues(ui);
  buildRankList(hud, ui);
  buildButtons(hud, ui);
  buildMinimap(ui, settings);

  hud.exitDialog = L::exitDialog(canvas, L::call(hud, &MainCanvas::hideExitGame), "exitScence",
                                 L::call(hud, &MainCanvas::exitScence));
  buildFinalRanking(hud, canvas);
  hud.record = L::recordPanel(canvas, L::call(hud, &MainCanvas::goBackToApp));
  hud.notice = L::notice(canvas);
  attachResistance(hud, canvas);
  return hud;
}

void registerRideHudHandlers() {
  // The handler captures no HUD and looks up the instance on each call, so it stays valid when one
  // scene's HUD is replaced by another's.
  AppToScene::setHandler("MainCanvas.exitScence", [](const std::string&) {
    if (MainCanvas::Instance) MainCanvas::Instance->exitScence();
  });
}
