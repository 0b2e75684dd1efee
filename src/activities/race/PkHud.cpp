/*
 * Builds the race HUD as one canvas and returns references to the pieces the race driver works on.
 * The pkUI component is created first, because the buttons bind to its methods and several widgets
 * are stored in its fields. What belongs to riding goes under UIElements, while the notice and the
 * finish and result panels hang directly from the canvas and so do not depend on UIElements being
 * shown.
 */
#include "activities/race/PkHud.h"

#include <string>

#include "activities/race/pkUI.h"
#include "kits/scenekit/CountdownText.h"
#include "kits/workout/HudLayout.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Widgets.h"

namespace {

using rs::SceneObject;
using L = HudLayout;

void buildButtons(pkUI& hud, SceneObject& ui) {
  const glm::vec2 size{100, 100};
  // Slots count from the right edge inwards: 0, 1 and 2 lie at -40, -160 and -280, which leaves 20
  // between buttons 100 wide.
  const auto at = [](int slot) { return glm::vec2{-40.0f - 120.0f * slot, -25.0f}; };
  L::button("backToLobby", ui, L::kTopRight, L::kTopRight, at(0), size, "exit", L::call(hud, &pkUI::backToLobby));
  hud.muteBtn = L::muteButton(ui, at(1), size, hud.unMute, L::call(hud, &pkUI::bgMusicMute));
  L::connectionButton(ui, at(2), size, "disble", L::call(hud, &pkUI::connectToBle));
}

void buildMinimap(SceneObject& ui, glm::vec2 mapMin, glm::vec2 mapMax) {
  SceneObject& map = L::panel("Minimap", ui, L::kBottomLeft, L::kBottomLeft, {40, 40}, {300, 300}, L::shade());
  SceneObject& content = L::stretched("MapContent", map);
  SceneObject& texture = L::object("MapTexture", content);
  auto& picture = texture.addComponent<rs::Image>();
  picture.place({0, 0}, {1, 1}, L::kCentre, {0, 0}, {-16, -16});
  picture.sprite = "map";
  // The icons lie under the texture and not under the panel, so they cover the same inset
  // rectangle as the map picture.
  SceneObject& icons = L::stretched("Icons", texture);
  auto& minimap = map.addComponent<rs::Minimap>();
  minimap.icons = rs::ObjectRef(icons);
  minimap.worldMin = mapMin;
  minimap.worldMax = mapMax;
}

// The panel is kept by pkUI as tipsPanel and is not among the returned parts, unlike the result
// panel.
rs::ObjectRef buildFinishPanel(pkUI& hud, SceneObject& canvas) {
  SceneObject& panel = L::panel("tipsPanel", canvas, L::kCentre, L::kCentre, {0, 0}, {700, 360}, L::dialog());
  L::text("finishTitle", panel, L::kTop, L::kTop, {0, -40}, {600, 90}, 52, "完成比赛");
  L::text("finishHint", panel, L::kTop, L::kTop, {0, -140}, {600, 70}, 34, "等待其他骑手到达终点");
  L::button("backToLobby", panel, L::kBottom, L::kBottom, {0, 40}, {300, 100}, "button",
            L::call(hud, &pkUI::backToLobby), "返回大厅");
  panel.setActive(false);
  return panel;
}

void buildResultPanel(pkUI& hud, SceneObject& canvas, PkHudParts& parts) {
  SceneObject& panel = L::panel("endRankPanel", canvas, L::kCentre, L::kCentre, {0, 0}, {860, 900}, L::dialog());
  L::text("rankTitle", panel, L::kTop, L::kTop, {0, -30}, {700, 80}, 48, "比赛结果");
  // The list runs from 130 to 750 below the panel's top. The button below it takes 760 to 860 of
  // the 900, so a taller list would soon run into it.
  SceneObject& box = L::panel("endRankBox", panel, L::kTop, L::kTop, {0, -130}, {780, 620}, {0, 0, 0, 0});
  L::button("backToLobby", panel, L::kBottom, L::kBottom, {0, 40}, {300, 100}, "button",
            L::call(hud, &pkUI::backToLobby), "返回大厅");
  panel.setActive(false);
  parts.endRankPanel = panel;
  parts.endRankBox = box;
}

}  // namespace

// The returned references do not own anything: the objects belong to the scene, and the plain hud
// pointer is valid only while the canvas lives.
PkHudParts buildPkHud(glm::vec2 mapMin, glm::vec2 mapMax) {
  SceneObject& canvas = SceneObject::create("Canvas");
  canvas.addComponent<rs::Canvas>().renderMode = rs::CanvasRenderMode::ScreenSpace;
  pkUI& hud = canvas.addComponent<pkUI>();
  PkHudParts parts;
  parts.hud = &hud;

  SceneObject& ui = L::stretched("UIElements", canvas);
  parts.UIElements = ui;
  hud.live = L::liveValues(ui);
  parts.PlayerRankBox = L::panel("PlayerRankBox", ui, L::kTopLeft, L::kTopLeft, {40, -160}, {380, 640}, {0, 0, 0, 0});
  buildButtons(hud, ui);
  buildMinimap(ui, mapMin, mapMax);
  // Above the riders on the start line, counting down one a second.
  rs::Text& countdown = L::text("cutDown", ui, L::kCentre, L::kCentre, {0, 260}, {600, 300}, 160, "3");
  // The first step repeats the text the label was created with, so the figure reads "3" from the
  // moment it is shown.
  countdown.object().addComponent<CountdownText>().steps = {"3", "2", "1"};
  countdown.object().setActive(false);
  parts.cutDown = countdown.object();

  hud.notice = L::notice(canvas);
  hud.tipsPanel = buildFinishPanel(hud, canvas);
  buildResultPanel(hud, canvas, parts);
  return parts;
}
