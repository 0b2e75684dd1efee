/*
 * Builds the ride's HUD as a tree of scene objects under a new screen-space canvas, and stores the
 * widgets that change during a ride in MainCanvas's pointer fields. The canvas and its MainCanvas
 * component come first, because the builder functions write into that component and the buttons
 * bind to it. Live values, rank list, buttons and minimap go under UIElements; the dialog, the two
 * end panels and the notice are its siblings and start inactive. A separate handler lets the host
 * ask whichever HUD is current to leave the ride.
 */
#include "ride/RideHud.h"

#include <functional>
#include <string>

#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "platform/Minimap.h"
#include "platform/SceneObject.h"
#include "platform/Widgets.h"
#include "ride/MainCanvas.h"

namespace {

using rs::SceneObject;
using Action = void (MainCanvas::*)();

// Fractions of a rectangle with y growing upwards, used both for the anchor in the parent and for
// the pivot in the widget. Offsets from a top or right anchor are therefore negative to move
// inwards.
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kLeft{0.0f, 0.5f};
constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
constexpr glm::vec2 kTopRight{1.0f, 1.0f};
constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};

// Alpha is out of 255: at 140 about 45% of what lies behind shows through, at 235 only about 8%.
const glm::vec4 kShade = rs::rgba255(0, 0, 0, 140);
const glm::vec4 kDialog = rs::rgba255(24, 28, 36, 235);

// Everything the layout adds goes under the one HUD being built.
class Layout {
 public:
  explicit Layout(MainCanvas& hud) : hud_(&hud) {}

  static SceneObject& object(const std::string& name, SceneObject& parent) { return SceneObject::create(name, &parent); }

  template <class W>
  static W& widget(SceneObject& object, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    // Both anchor corners are the same point, so `size` is the widget's full size and does not
    // follow the parent's.
    W& w = object.addComponent<W>();
    w.place(anchor, anchor, pivot, position, size);
    return w;
  }

  /// A group that fills its parent.
  static SceneObject& stretched(const std::string& name, SceneObject& parent, glm::vec4 colour = {0, 0, 0, 0}) {
    SceneObject& o = object(name, parent);
    // The anchors span the whole parent, so the last pair is a difference from the parent's size,
    // and zero fills it exactly. The default colour is fully transparent, which makes the group a
    // mere frame for its children.
    o.addComponent<rs::Panel>().place({0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0}).color = colour;
    return o;
  }

  static SceneObject& panel(const std::string& name, SceneObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 position, glm::vec2 size, glm::vec4 colour) {
    SceneObject& o = object(name, parent);
    widget<rs::Panel>(o, anchor, pivot, position, size).color = colour;
    return o;
  }

  static rs::Text& text(const std::string& name, SceneObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                        glm::vec2 position, glm::vec2 size, int fontSize, const std::string& value = {}) {
    rs::Text& t = widget<rs::Text>(object(name, parent), anchor, pivot, position, size);
    t.fontSize = fontSize;
    t.text = value;
    return t;
  }

  /// A button with a picture, calling `action` on the HUD; `caption` adds a text on it.
  rs::Button& button(const std::string& name, SceneObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                     glm::vec2 position, glm::vec2 size, const std::string& sprite, Action action,
                     const std::string& caption = {}) const {
    SceneObject& o = object(name, parent);
    widget<rs::Image>(o, anchor, pivot, position, size).sprite = sprite;
    // Picture and button sit on one object with the same rectangle, so the clickable area matches
    // what is seen. The caption is a child of that size, centred on it.
    rs::Button& b = widget<rs::Button>(o, anchor, pivot, position, size);
    wire(b, action);
    if (!caption.empty()) text("label", o, kCentre, kCentre, {0, 0}, size, 36, caption);
    return b;
  }

  /// Makes `button` call `action` on the HUD for as long as the HUD exists.
  void wire(rs::Button& button, Action action) const {
    // The callback holds a copy of this reference, not the Layout or a raw HUD pointer: the Layout
    // is gone once building ends, and a click after the HUD is destroyed finds null and does
    // nothing. Wiring appends, so a second call for the same button adds a second action.
    rs::ComponentRef<MainCanvas> ref(hud_);
    button.onClick.push_back([ref, action] {
      if (MainCanvas* hud = ref.get()) (hud->*action)();
    });
  }

 private:
  MainCanvas* hud_;
};

// Only the exact value "1" selects miles. The setting is read when the labels are built, so a
// later change does not relabel an existing HUD, and only the unit captions are chosen here, not
// the numbers.
bool imperial() { return ConfigP::watchType == "1"; }
std::string speedUnit() { return imperial() ? "Mph" : "Km/h"; }
std::string distanceUnit() { return imperial() ? "Miles" : "Km"; }

// Top strip: clock, speed, distance, cadence, calories and heart rate, left to right.
void buildLiveValues(MainCanvas& hud, SceneObject& ui) {
  SceneObject& strip = Layout::object("liveValues", ui);
  // Anchored along the parent's top edge: the width follows the parent and the height stays 150.
  strip.addComponent<rs::Panel>().place({0, 1}, {1, 1}, kTop, {0, 0}, {0, 150}).color = kShade;
  // The pivot is at the left middle, so `x` is the text's left edge. A value and its companion
  // abut: time starts at 40 and is 170 wide, so secondText starts at 210.
  const auto value = [&](const std::string& name, float x, float width, int size, const std::string& initial) {
    return &Layout::text(name, strip, kLeft, kLeft, {x, 0}, {width, 100}, size, initial);
  };
  hud.time = value("time", 40, 170, 60, "00:00");
  hud.secondText = value("secondText", 210, 70, 40, "00");
  hud.playerSpeed = value("playerSpeed", 300, 130, 56, "0");
  hud.kmhUnit = value("kmhUnit", 430, 100, 28, speedUnit());
  hud.distance = value("distance", 550, 130, 56, "0");
  hud.kmUnit = value("kmUnit", 680, 100, 28, distanceUnit());
  hud.cadence = value("cadence", 800, 110, 56, "0");
  // This caption is the same in both unit systems, so no pointer to it is kept.
  value("cadenceUnit", 910, 70, 28, "rpm");
  hud.calorie = value("calorie", 1000, 110, 56, "0");
  value("calorieUnit", 1110, 80, 28, "Kcal");

  // Icon and value hang under one object, so switching `hud.heartRate` shows or hides them
  // together.
  SceneObject& heart = Layout::object("heartRate", strip);
  Layout::widget<rs::Panel>(heart, kLeft, kLeft, {1210, 0}, {180, 100}).color = {0, 0, 0, 0};
  Layout::widget<rs::Image>(Layout::object("heartIcon", heart), kLeft, kLeft, {0, 0}, {50, 50}).sprite = "heart";
  hud.heartRate = &heart;
  hud.heartRateValue = &Layout::text("heartRateValue", heart, kLeft, kLeft, {60, 0}, {120, 100}, 56, "0");
}

// Left column: the five riders, best first.
void buildRankList(MainCanvas& hud, SceneObject& ui) {
  SceneObject& list = Layout::panel("rankList", ui, kLeft, kLeft, {40, 60}, {380, 410}, kShade);
  // Addresses of the HUD's fields, so the loop can fill them; the order must match `names`. The
  // last row starts at -330 and ends at -400, which leaves 10 units of the 410-high panel.
  rs::Text** rows[] = {&hud.firstPlayer, &hud.secondPlayer, &hud.thirdPlayer, &hud.fourthPlayer, &hud.fifthPlayer};
  const char* names[] = {"firstPlayer", "secondPlayer", "thirdPlayer", "fourthPlayer", "fifthPlayer"};
  for (int k = 0; k < 5; ++k)
    *rows[k] = &Layout::text(names[k], list, kTopLeft, kTopLeft, {20, -10.0f - 80.0f * k}, {340, 70}, 36);
}

// Top right, right to left: exit, mute, view, connection.
void buildButtons(const Layout& layout, MainCanvas& hud, SceneObject& ui) {
  const glm::vec2 size{100, 100};
  // Slots count leftwards from the right edge: slot 0 is at x -40 and slot 3 at -400, with gaps of
  // 20 between buttons. The 25 above each one centres it in the 150-high top strip.
  const auto at = [](int slot) { return glm::vec2{-40.0f - 120.0f * slot, -25.0f}; };
  layout.button("showExitGame", ui, kTopRight, kTopRight, at(0), size, "exit", &MainCanvas::showExitGame);
  layout.button("muteBtn", ui, kTopRight, kTopRight, at(1), size, hud.unMute, &MainCanvas::bgMusicMute);
  // `button` returns the Button, so the Image whose picture can change is looked up by name. The
  // result is used unchecked, so the name must equal the one passed just above.
  hud.muteBtn = ui.findChild("muteBtn")->getComponent<rs::Image>();
  layout.button("changeAngle", ui, kTopRight, kTopRight, at(2), size, "view", &MainCanvas::changeAngle);
  layout.button("bleStateBtn", ui, kTopRight, kTopRight, at(3), size, hud.disble, &MainCanvas::connectToBle);
  hud.bleStateBtn = ui.findChild("bleStateBtn")->getComponent<rs::Image>();
}

// Bottom left: the map picture with the riders' icons on it.
void buildMinimap(SceneObject& ui, const RideHudSettings& settings) {
  SceneObject& map = Layout::panel("Minimap", ui, kBottomLeft, kBottomLeft, {40, 40}, {300, 300}, kShade);
  SceneObject& content = Layout::stretched("MapContent", map);
  SceneObject& texture = Layout::object("MapTexture", content);
  auto& picture = texture.addComponent<rs::Image>();
  // The negative size insets the picture by 8 on each side, 284 × 284 in the 300 × 300 panel.
  picture.place({0, 0}, {1, 1}, kCentre, {0, 0}, {-16, -16});
  picture.sprite = "map";
  // The icons' group is a child of the picture, not of the panel, so it covers the inset picture
  // area exactly.
  SceneObject& icons = Layout::stretched("Icons", texture);
  auto& minimap = map.addComponent<rs::Minimap>();
  minimap.icons = rs::ObjectRef(icons);
  minimap.worldMin = settings.mapWorldMin;
  minimap.worldMax = settings.mapWorldMax;
}

// The title gets no text here, so it has to be set before the dialog is shown. The buttons are 280
// wide and centred 180 either side of the middle, which leaves 80 between them.
void buildExitDialog(const Layout& layout, MainCanvas& hud, SceneObject& canvas) {
  SceneObject& toast = Layout::panel("exitGameToast", canvas, kCentre, kCentre, {0, 0}, {800, 420}, kDialog);
  hud.exitGameToast = &toast;
  hud.toastTitle = &Layout::text("toastTitle", toast, kTop, kTop, {0, -60}, {720, 140}, 40);
  layout.button("hideExitGame", toast, kBottom, kBottom, {-180, 50}, {280, 100}, "button", &MainCanvas::hideExitGame,
                "取消");
  layout.button("exitScence", toast, kBottom, kBottom, {180, 50}, {280, 100}, "button", &MainCanvas::exitScence,
                "确定");
  // Hidden only after its children exist, so the pointers stored in the HUD can be used before it
  // is first shown.
  toast.setActive(false);
}

void buildFinalRanking(const Layout& layout, MainCanvas& hud, SceneObject& canvas) {
  SceneObject& panel = Layout::panel("endPanelRank", canvas, kCentre, kCentre, {0, 0}, {800, 760}, kDialog);
  hud.endPanelRank = &panel;
  Layout::text("rankTitle", panel, kTop, kTop, {0, -30}, {700, 80}, 48, "排名");
  rs::Text** rows[] = {&hud.endPanelFirstPlayer, &hud.endPanelSecondPlayer, &hud.endPanelThirdPlayer,
                       &hud.endPanelFourthPlayer, &hud.endPanelFifthPlayer};
  const char* names[] = {"endPanelFirstPlayer", "endPanelSecondPlayer", "endPanelThirdPlayer",
                         "endPanelFourthPlayer", "endPanelFifthPlayer"};
  // The fifth row ends 570 below the top and the buttons begin at 620, so another row of this
  // pitch would run into them.
  for (int k = 0; k < 5; ++k)
    *rows[k] = &Layout::text(names[k], panel, kTop, kTop, {0, -130.0f - 90.0f * k}, {600, 80}, 40);
  layout.button("showRecordPanal", panel, kBottom, kBottom, {-180, 40}, {300, 100}, "button",
                &MainCanvas::showRecordPanal, "查看记录");
  layout.button("goBackToApp", panel, kBottom, kBottom, {180, 40}, {300, 100}, "button", &MainCanvas::goBackToApp,
                "返回");
  panel.setActive(false);
}

void buildRecordPanel(const Layout& layout, MainCanvas& hud, SceneObject& canvas) {
  SceneObject& panel = Layout::panel("endRecordPanel", canvas, kCentre, kCentre, {0, 0}, {1000, 760}, kDialog);
  hud.endRecordPanel = &panel;
  hud.endPanelPlayerAvatar =
      &Layout::widget<rs::RawImage>(Layout::object("endPanelPlayerAvatar", panel), kTop, kTop, {0, -40}, {160, 160});
  hud.endPanelPlayerName = &Layout::text("endPanelPlayerName", panel, kTop, kTop, {0, -220}, {600, 60}, 40);

  // One row per total: caption, value and unit.
  const auto row = [&](int index, const std::string& name, const std::string& caption) {
    // Rows fall at -310, -390, -470 and -550. The last one ends at -620, exactly where the
    // button's top edge lies, so a fifth row needs a taller panel.
    const float y = -310.0f - 80.0f * index;
    Layout::text(name + "Caption", panel, kTop, kTop, {-260, y}, {260, 70}, 36, caption);
    return &Layout::text(name, panel, kTop, kTop, {40, y}, {260, 70}, 44);
  };
  hud.recordTime = row(0, "recordTime", "时长");
  hud.recordSpeed = row(1, "recordSpeed", "平均速度");
  // Unit texts are placed by hand, so their y must repeat the row's: index 1 gives -310 - 80 =
  // -390. Changing the row spacing means changing these too.
  hud.EndKmhUnit = &Layout::text("EndKmhUnit", panel, kTop, kTop, {260, -390}, {140, 70}, 28, speedUnit());
  hud.recordDistance = row(2, "recordDistance", "里程");
  hud.endKmUnit = &Layout::text("endKmUnit", panel, kTop, kTop, {260, -470}, {140, 70}, 28, distanceUnit());
  hud.recordCalorie = row(3, "recordCalorie", "卡路里");
  Layout::text("recordCalorieUnit", panel, kTop, kTop, {260, -550}, {140, 70}, 28, "Kcal");
  layout.button("goBackToApp", panel, kBottom, kBottom, {0, 40}, {320, 100}, "button", &MainCanvas::goBackToApp,
                "返回");
  panel.setActive(false);
}

// The notice has no button of its own, so hiding it again is up to code that holds `hud.Tips`.
void buildNotice(MainCanvas& hud, SceneObject& canvas) {
  SceneObject& tips = Layout::panel("Tips", canvas, kCentre, kCentre, {0, 300}, {700, 120}, kDialog);
  hud.Tips = &tips;
  hud.TipsContent = &Layout::text("TipsContent", tips, kCentre, kCentre, {0, 0}, {660, 100}, 40);
  tips.setActive(false);
}

}  // namespace

// Each call creates another canvas without looking for an existing one. The returned component
// belongs to that canvas object, not to the caller.
MainCanvas& buildRideHud(const RideHudSettings& settings) {
  SceneObject& canvas = SceneObject::create("Canvas");
  canvas.addComponent<rs::Canvas>().renderMode = rs::CanvasRenderMode::ScreenSpace;
  // The widget pointers are still null at this point and are filled by the builders below, so
  // nothing should use them until this function returns.
  MainCanvas& hud = canvas.addComponent<MainCanvas>();
  const Layout layout(hud);

  // The live HUD; the dialogs and panels stay beside it, so hiding it leaves them showing.
  SceneObject& ui = Layout::stretched("UIElements", canvas);
  hud.UIElements = &ui;
  buildLiveValues(hud, ui);
  buildRankList(hud, ui);
  buildButtons(layout, hud, ui);
  buildMinimap(ui, settings);

  buildExitDialog(layout, hud, canvas);
  buildFinalRanking(layout, hud, canvas);
  buildRecordPanel(layout, hud, canvas);
  buildNotice(hud, canvas);
  return hud;
}

// The current HUD is looked up when the message arrives, not when the handler is set. Registration
// can therefore precede the HUD, and a message that comes while there is none is ignored, as is
// the message's text.
void registerRideHudHandlers() {
  AppToScene::setHandler("MainCanvas.exitScence", [](const std::string&) {
    if (MainCanvas::Instance) MainCanvas::Instance->exitScence();
  });
}
