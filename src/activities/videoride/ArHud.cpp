/*
 * Builds the HUD's object tree in one pass and stores the widgets in the ArCanvas component, whose
 * own methods the buttons call back. The plan player and the slope resistance are attached last,
 * since the plan player is handed the notice and the record panel made before it. Both get
 * callables, riding and FilmedGradient, which look up the driver through ArInit::Instance when
 * asked, so the HUD can be built before a driver exists.
 */
#include "activities/videoride/ArHud.h"

#include <string>

#include "activities/videoride/ArCanvas.h"
#include "activities/videoride/ArInit.h"
#include "activities/videoride/ArPlayerMove.h"
#include "activities/videoride/SlopeGraph.h"
#include "kits/plans/PlanPlayer.h"
#include "kits/plans/RouteProfile.h"
#include "kits/plans/SlopeResistance.h"
#include "kits/workout/HudLayout.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

using rs::SceneObject;
using L = HudLayout;

// Top right, right to left: exit, mute, connection.
void buildButtons(ArCanvas& hud, SceneObject& ui) {
  const glm::vec2 size{100, 100};
  // Slots step 120 units to the left, a 100-unit button plus a gap of 20: slot 2 lies at x = -40 -
  // 240 = -280.
  const auto at = [](int slot) { return glm::vec2{-40.0f - 120.0f * slot, -25.0f}; };
  L::button("showExitGame", ui, L::kTopRight, L::kTopRight, at(0), size, "exit", L::call(hud, &ArCanvas::showExitGame));
  hud.muteBtn = L::muteButton(ui, at(1), size, hud.unMute, L::call(hud, &ArCanvas::bgMusicMute));
  hud.bleStateBtn = L::connectionButton(ui, at(2), size, hud.disble, L::call(hud, &ArCanvas::connectToBle));
}

// The strip the slope graph lays out along the bottom edge when it starts, with the picture of the profile.
void buildSlopeGraph(SceneObject& ui) {
  SceneObject& strip = L::object("graphPanel", ui);
  auto& panel = strip.addComponent<rs::Panel>();
  // An alpha of 0 keeps the strip itself invisible, so what shows is the picture inside it.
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

// The ride runs from the film's start until the HUD ends the workout (exit, the film's end).
bool riding() {
  const ArInit* driver = ArInit::Instance.get();
  const ArCanvas* hud = ArCanvas::Instance.get();
  return driver && driver->GameIsStart && !driver->GameIsEnd && hud && !hud->isEndGame;
}

// The gradient under the user's rider on the route the slope graph draws, from the driver's points.
class FilmedGradient {
 public:
  std::optional<double> operator()() {
    // This check also guards the dereference below: riding() is false when there is no driver.
    if (!riding()) return std::nullopt;
    const ArInit& driver = *ArInit::Instance;
    const rs::SceneObject* carrier = driver.playerCarTrans.get();
    const auto* mover = carrier ? carrier->getComponent<ArPlayerMove>() : nullptr;
    if (!mover) return std::nullopt;
    // The profile is rebuilt only when the route has been filled again. version_ starts at -1 and
    // the driver's count at 0, so the first call to get this far builds it.
    if (driver.pathVersion != version_) {
      version_ = driver.pathVersion;
      profile_ = RouteProfile(driver.origPointList);
    }
    if (!profile_.usable()) return std::nullopt;
    return profile_.gradientAhead(mover->moveLen);
  }

 private:
  int version_ = -1;
  RouteProfile profile_;
};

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
    // The object is destroyed before the reference is cleared, because the reference is the way to
    // reach it here.
    if (rs::Text* label = unit->get()) label->object().destroy();
    *unit = nullptr;
  }
  hud.notice = L::notice(canvas);
  // The function riding is passed, not its result: at this point the ride has yet to start.
  PlanPlayer::attach(canvas, {hud.UIElements, hud.notice, hud.record.panel}, riding).lapsInto(hud);
  SlopeResistance::attach(canvas, FilmedGradient());
  return hud;
}
