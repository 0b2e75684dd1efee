#include "activities/videoride/ArHud.h"

#include <string>

#include "activities/videoride/ArCanvas.h"
#include "activities/videoride/SlopeGraph.h"
#include "kits/workout/HudLayout.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

using rs::SceneObject;
using L = HudLayout;

// Top right, right to left: exit, mute, connection.
void buildButtons(ArCanvas& hud, SceneObject& ui) {
  const glm::vec2 size{100, 100};
  const auto at = [](int slot) { return glm::vec2{-40.0f - 120.0f * slot, -25.0f}; };
  L::button("showExitGame", ui, L::kTopRight, L::kTopRight, at(0), size, "exit", L::call(hud, &ArCanvas::showExitGame));
  hud.muteBtn = L::muteButton(ui, at(1), size, hud.unMute, L::call(hud, &ArCanvas::bgMusicMute));
  hud.bleStateBtn = L::connectionButton(ui, at(2), size, hud.disble, L::call(hud, &ArCanvas::connectToBle));
}

// The strip the slope graph lays out along the bottom edge when it starts, with the picture of the profile.
void buildSlopeGraph(SceneObject& ui) {
  SceneObject& strip = L::object("graphPanel", ui);
  auto& panel = strip.addComponent<rs::Panel>();
  panel.color = {0.0f, 0.0f, 0.0f, 0.0f};
  SceneObject& picture = L::object("slopeGraphImage", strip);
  auto& image = picture.addComponent<rs::RawImage>();
  image.place({0, 0}, {1, 1}, L::kCentre, {0, 0}, {0, 0});
  auto& graph = strip.addComponent<SlopeGraph>();
  graph.graphPanel = &panel;
  graph.slopeGraphImage = &image;
}

SceneObject& buildLoadPanel(SceneObject& canvas) {
  SceneObject& load = L::stretched("loadPanel", canvas, L::dialog());
  auto& spinner = L::widget<rs::Image>(L::object("loadingIcon", load), L::kCentre, L::kCentre, {0, 0}, {160, 160});
  spinner.sprite = "loading";
  return load;
}

}  // namespace

ArCanvas& buildArHud() {
  SceneObject& canvas = SceneObject::create("ArCanvas");
  canvas.addComponent<rs::Canvas>().renderMode = rs::CanvasRenderMode::ScreenSpace;
  ArCanvas& hud = canvas.addComponent<ArCanvas>();

  SceneObject& ui = L::stretched("UIElements", canvas);
  hud.UIElements = ui;
  hud.live = L::liveValues(ui);
  buildButtons(hud, ui);
  buildSlopeGraph(ui);

  hud.loadPanel = buildLoadPanel(canvas);
  hud.exitDialog = L::exitDialog(canvas, L::call(hud, &ArCanvas::hideExitGame), "exitScence",
                                 L::call(hud, &ArCanvas::exitScence));
  hud.record = L::recordPanel(canvas, L::call(hud, &ArCanvas::goBackToApp));
  // The video ride's record panel has no unit labels.
  for (rs::ComponentRef<rs::Text>* unit : {&hud.record.speedUnit, &hud.record.distanceUnit}) {
    if (rs::Text* label = unit->get()) label->object().destroy();
    *unit = nullptr;
  }
  hud.notice = L::notice(canvas);
  return hud;
}
