/*
 * Assembles the race display on a screen-space canvas whose root carries the GameUIManager. The
 * live strip and the controls are built at once and leave references to their widgets in that
 * manager, while the popups and the hit notice are handed over as templates, each with its own
 * builder. Buttons inside the templates find the manager at click time; buttons built together
 * with the canvas are bound to it directly. The race panel is filled first and then hidden.
 */
#include "activities/kart/KartHud.h"

#include <string>

#include "activities/kart/GameUIManager.h"
#include "activities/kart/LeftButton.h"
#include "activities/kart/ResultManager.h"
#include "activities/kart/RightButton.h"
#include "kits/workout/ExitRule.h"
#include "kits/workout/HudLayout.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

using rs::SceneObject;
using L = HudLayout;

/// Runs `action` on the scene's HUD, if there is one, when clicked.
L::Action onHud(void (GameUIManager::*action)()) {
  // The HUD is looked up at the click rather than captured, because the popup builders receive
  // just a root object. With no HUD alive the click does nothing.
  return [action] {
    if (GameUIManager* hud = GameUIManager::Instance.get()) (hud->*action)();
  };
}

// The background goes on the root itself, so texts and buttons anchored to the root's edges are
// laid out against the dialog's own rectangle.
void makePopup(SceneObject& root, glm::vec2 size) {
  L::widget<rs::Popup>(root, L::kCentre, L::kCentre, {0, 0}, size).color = L::dialog();
}

void buildBackTips(SceneObject& root) {
  makePopup(root, {800, 420});
  L::text("backTipsTitle", root, L::kTop, L::kTop, {0, -60}, {720, 140}, 40, ExitRule::kConfirmTitle);
  // The click handler outlives this builder, so it holds a reference that can be tested instead of
  // a plain `SceneObject&`; a popup that is already gone is left alone.
  rs::ObjectRef popup(root);
  L::button("closeTips", root, L::kBottom, L::kBottom, {-180, 50}, {280, 100}, "button",
            [popup] {
              if (SceneObject* p = popup.get()) p->destroy();
            },
            "取消");
  L::button("goBackToApp", root, L::kBottom, L::kBottom, {180, 50}, {280, 100}, "button",
            onHud(&GameUIManager::goBackToApp), "确定");
}

void buildResult(SceneObject& root) {
  makePopup(root, {1000, 700});
  L::text("resultTitle", root, L::kTop, L::kTop, {0, -40}, {800, 90}, 56, "比赛完成");
  auto& result = root.addComponent<ResultManager>();
  // The caption ending left of the middle and the value (with its unit) after it, on one baseline.
  constexpr int kCaption = 40, kValue = 44;
  // Rows lie 100 apart, starting 180 below the top edge: index 0 gives y = -180, index 2 gives
  // -380. The caption hangs by its top right corner at -30 and the value by its top left corner at
  // 0, which leaves 30 between their boxes.
  const auto row = [&](int index, const std::string& name, const std::string& caption) {
    const float y = -180.0f - 100.0f * static_cast<float>(index);
    L::text(name + "Caption", root, L::kTop, {1.0f, 1.0f}, {-30, y + L::sameBaseline(kCaption, kValue, 1.0f)},
            {300, 80}, kCaption, caption);
    return rs::ComponentRef<rs::Text>(&L::text(name, root, L::kTop, {0.0f, 1.0f}, {0, y}, {440, 80}, kValue));
  };
  result.Distance = row(0, "Distance", "里程");
  result.Calorie = row(1, "Calorie", "卡路里");
  result.SpendTime = row(2, "SpendTime", "用时");
  L::button("goBackToApp", root, L::kBottom, L::kBottom, {0, 50}, {320, 100}, "button",
            onHud(&GameUIManager::goBackToApp), "返回");
}

void buildHitTips(SceneObject& root) {
  L::widget<rs::Panel>(root, L::kCentre, L::kCentre, {0, 260}, {760, 180}).color = L::dialog();
  auto& picture = L::widget<rs::Image>(L::object(GameUIManager::kPropSprite, root), L::kLeft, L::kLeft, {30, 0},
                                       {140, 140});
  picture.sprite = "NullProp";
  L::text(GameUIManager::kHitText, root, L::kLeft, L::kLeft, {200, 0}, {520, 120}, 44);
}

// Along the top edge: the clock, the place and the live values.
void buildLiveValues(GameUIManager& hud, SceneObject& panel) {
  SceneObject& strip = L::panel("liveValues", panel, L::kTop, L::kTop, {0, 0}, {1920, 150}, L::shade());
  const auto value = [&](const std::string& name, float x, float width, int size, const std::string& initial) {
    return rs::ComponentRef<rs::Text>(&L::text(name, strip, L::kLeft, L::kLeft, {x, 0}, {width, 100}, size, initial));
  };
  // Sized for the widest values ("99:59", cadence "999", "9999.9" kcal), units and caption on their value's
  // baseline.
  const auto beside = [&](const std::string& name, float x, float width, const std::string& caption, int of) {
    // Texts of different sizes centred at one height have different baselines. `of` has to be the
    // font size of the neighbouring value: 60 beside the rank, 56 beside cadence and calories.
    const float drop = L::sameBaseline(L::kUnitSize, of, 0.5f);
    L::text(name, strip, L::kLeft, L::kLeft, {x, drop}, {width, 100}, L::kUnitSize, caption);
  };
  // `x` is still the left edge of the box, but the pivot sits on its right edge. Cadence takes 410
  // + 110 = 520 and its unit starts at 528; calories end at 794 and their unit starts at 802, the
  // same gap of 8.
  const auto flushRight = [&](const std::string& name, float x, float width, const std::string& initial) {
    return rs::ComponentRef<rs::Text>(
        &L::text(name, strip, L::kLeft, L::kRight, {x + width, 0}, {width, 100}, 56, initial));
  };
  hud.timeText = value("timeText", 40, 180, 60, "00:00");
  beside("rankCaption", 246, 70, "名次", 60);
  hud.rankText = value("rankText", 322, 80, 60, "1");
  hud.cadence = flushRight("cadence", 410, 110, "0");
  beside("cadenceUnit", 528, 68, "rpm", 56);
  hud.calorie = flushRight("calorie", 610, 184, "0");
  beside("calorieUnit", 802, 70, "Kcal", 56);
  SceneObject& heart = L::object("heartRate", strip);
  // Fully transparent: it just gives the icon and the number a common rectangle, so that
  // `hud.heartRate` stands for both of them.
  L::widget<rs::Panel>(heart, L::kLeft, L::kLeft, {900, 0}, {180, 100}).color = {0, 0, 0, 0};
  L::widget<rs::Image>(L::object("heartIcon", heart), L::kLeft, L::kLeft, {0, 0}, {50, 50}).sprite = "heart";
  hud.heartRate = heart;
  hud.heartRateValue = &L::text("heartRateValue", heart, L::kLeft, L::kLeft, {60, 0}, {120, 100}, 56, "0");
}

// Bottom corners: the steering buttons at the left, the weapon and its fire button at the right.
void buildControls(GameUIManager& hud, SceneObject& panel) {
  SceneObject& left = L::object("LeftButton", panel);
  L::widget<rs::Image>(left, L::kBottomLeft, L::kBottomLeft, {60, 60}, {220, 220}).sprite = "turnLeft";
  left.addComponent<LeftButton>();
  SceneObject& right = L::object("RightButton", panel);
  L::widget<rs::Image>(right, L::kBottomLeft, L::kBottomLeft, {320, 60}, {220, 220}).sprite = "turnRight";
  right.addComponent<RightButton>();

  const glm::vec2 corner{1.0f, 0.0f};
  rs::Button& fire = L::button("PlayerLaunchProps", panel, corner, corner, {-60, 60}, {240, 240}, "fire",
                               L::call(hud, &GameUIManager::PlayerLaunchProps));
  // A child of the fire button, so the picture of the held weapon stays centred on it. It starts
  // with the manager's picture for an empty slot.
  auto& held = L::widget<rs::Image>(L::object("PropImg", fire.object()), L::kCentre, L::kCentre, {0, 0}, {160, 160});
  held.sprite = hud.NullPropImg;
  hud.PropImg = &held;
}

}  // namespace

GameUIManager& buildKartHud() {
  SceneObject& canvas = SceneObject::create("Canvas");
  canvas.addComponent<rs::Canvas>().renderMode = rs::CanvasRenderMode::ScreenSpace;
  GameUIManager& hud = canvas.addComponent<GameUIManager>();
  // Same order as `KartModels::weapons()`: bomb, green shell, glove.
  hud.PropImgList = {"FlyBomb", "GreenTur", "Gloves"};
  hud.backTips = rs::Template("backTips", buildBackTips);
  hud.resultPanle = rs::Template("resultPanle", buildResult);
  hud.hitTipsPanel = rs::Template("hitTipsPanel", buildHitTips);

  SceneObject& panel = L::stretched("GameStartUI", canvas);
  hud.GameStartUI = panel;
  buildLiveValues(hud, panel);
  buildControls(hud, panel);
  panel.setActive(false);

  // Placed on the canvas and not in the race panel, so hiding `GameStartUI` does not take the exit
  // button away.
  L::button("ExitTips", canvas, L::kTopRight, L::kTopRight, {-40, -25}, {100, 100}, "exit",
            L::call(hud, &GameUIManager::ExitTips));
  return hud;
}
