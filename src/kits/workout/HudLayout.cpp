/*
 * Builds HUD widgets out of scene objects: `object` makes a child of a given parent, `widget` puts
 * a placed component on it, and `panel`, `text` and `button` join the two, so the larger pieces
 * are mostly calls to them. Nothing is kept here between calls; the pieces hand back references
 * through which a HUD later changes texts, pictures and visibility. Unit labels and the rowing
 * label are read from ConfigP while a piece is being built, so that configuration has to be set
 * first.
 */
#include "kits/workout/HudLayout.h"

#include "bridge/ConfigP.h"
#include "bridge/SceneCatalogue.h"
#include "platform/ui/Widgets.h"

namespace {

using rs::SceneObject;

// A watchType other than "1", an empty one included, gives metric labels. HudSession::step makes
// the same test for the track's distances, so the two must change together.
bool imperial() { return ConfigP::watchType == "1"; }
std::string speedUnitText() { return imperial() ? "Mph" : "Km/h"; }
std::string distanceUnitText() { return imperial() ? "Miles" : "Km"; }

}  // namespace

glm::vec4 HudLayout::shade() { return rs::rgba255(0, 0, 0, 140); }
glm::vec4 HudLayout::dialog() { return rs::rgba255(24, 28, 36, 235); }

SceneObject& HudLayout::object(const std::string& name, SceneObject& parent) {
  return SceneObject::create(name, &parent);
}

SceneObject& HudLayout::stretched(const std::string& name, SceneObject& parent, glm::vec4 colour) {
  SceneObject& o = object(name, parent);
  // The anchors are opposite corners of the parent and the size is zero, so the panel takes the
  // parent's extent.
  o.addComponent<rs::Panel>().place({0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0}).color = colour;
  return o;
}

SceneObject& HudLayout::panel(const std::string& name, SceneObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                              glm::vec2 position, glm::vec2 size, glm::vec4 colour) {
  SceneObject& o = object(name, parent);
  widget<rs::Panel>(o, anchor, pivot, position, size).color = colour;
  return o;
}

rs::Text& HudLayout::text(const std::string& name, SceneObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                          glm::vec2 position, glm::vec2 size, int fontSize, const std::string& value) {
  rs::Text& t = widget<rs::Text>(object(name, parent), anchor, pivot, position, size);
  t.fontSize = fontSize;
  t.text = value;
  return t;
}

rs::Button& HudLayout::button(const std::string& name, SceneObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                              glm::vec2 position, glm::vec2 size, const std::string& sprite, Action action,
                              const std::string& caption) {
  SceneObject& o = object(name, parent);
  // Picture and button share one object and one rectangle; `muteButton` and `connectionButton`
  // rely on this to get from the button to its picture.
  widget<rs::Image>(o, anchor, pivot, position, size).sprite = sprite;
  rs::Button& b = widget<rs::Button>(o, anchor, pivot, position, size);
  // An empty action is left out, since calling an empty std::function throws.
  if (action) b.onClick.push_back(std::move(action));
  if (!caption.empty()) text("label", o, kCentre, kCentre, {0, 0}, size, 36, caption);
  return b;
}

// The result is the size difference times the baseline's offset per unit of size. For a 28 unit
// beside a 52 value with pivot 0.5, perSize is 0.5 × 1.448 − 1.16 = −0.436 and the result 24 ×
// −0.436 ≈ −10.5, so the smaller text moves down. Equal sizes give 0.
float HudLayout::sameBaseline(int size, int reference, float pivotY) {
  // One line of a text of size s sits with its baseline s × ((1 − pivot) × line height − ascender) from its pivot.
  const float perSize = (1.0f - pivotY) * kLineHeight - kAscender;
  return static_cast<float>(reference - size) * perSize;
}

LiveValues HudLayout::liveValues(SceneObject& parent, const LiveValueNames& names) {
  SceneObject& strip = object("liveValues", parent);
  // Anchored to both top corners with a width of 0, the strip spans its parent's width and is 150
  // high.
  strip.addComponent<rs::Panel>().place({0, 1}, {1, 1}, kTop, {0, 0}, {0, 150}).color = shade();
  // Sized for the widest values ("23:59", "9999.9" km/h, km and kcal, cadence and heart rate "999") with room to
  // spare at every picture size; each value ends at its box's right edge, its unit follows a little after on its
  // baseline, and all stays clear of the buttons at the right from 1420 on.
  const auto text_ = [&](const std::string& name, float x, float width, int size, const std::string& initial,
                         bool flushRight, int baselineOf) {
    const float drop = sameBaseline(size, baselineOf, 0.5f);
    const glm::vec2 pivot = flushRight ? kRight : kLeft;
    // The position is that of the pivot, so a right-aligned box has its width added to still begin
    // at `x`: the speed value at 250 with width 172 is placed at 422, and its unit starts 8
    // further on, at 430.
    return rs::ComponentRef<rs::Text>(
        &text(name, strip, kLeft, pivot, {flushRight ? x + width : x, drop}, {width, 100}, size, initial));
  };
  const auto value = [&](const std::string& name, float x, float width, const std::string& initial) {
    return text_(name, x, width, kValueSize, initial, true, kValueSize);
  };
  const auto unit = [&](const std::string& name, float x, float width, const std::string& initial) {
    return text_(name, x, width, kUnitSize, initial, false, kValueSize);
  };
  LiveValues v;
  // The clock is larger than the values, so it shifts up by about 1.7, while the seconds at size
  // 40 shift down by about 5.2.
  v.time = text_(names.time, 40, 150, kClockSize, "00:00", false, kValueSize);
  v.seconds = text_(names.seconds, 194, 54, 40, "00", false, kValueSize);
  v.speed = value(names.speed, 250, 172, "0");
  v.speedUnit = unit("kmhUnit", 430, 84, speedUnitText());
  v.distance = value("distance", 514, 172, "0");
  v.distanceUnit = unit("kmUnit", 694, 84, distanceUnitText());
  v.cadence = value(names.cadence, 778, 104, "0");
  // Rowing machines count strokes a minute, bikes revolutions.
  const bool rowing = SceneCatalogue::isRowing(ConfigP::loadSceneName);
  // This label and the calorie unit are not returned, so `LiveValues` gives a HUD no way to change
  // them later.
  unit("cadenceUnit", 890, 68, rowing ? "spm" : "rpm");
  v.calorie = value("calorie", 958, 172, "0");
  unit("calorieUnit", 1138, 70, "Kcal");

  SceneObject& heart = object("heartRate", strip);
  // A fully transparent panel that gives icon and value a common parent: deactivating it hides
  // both, and HudSession::step then offers the track a heart rate of "0". It ends at 1230 + 170 =
  // 1400, inside the limit of 1420.
  widget<rs::Panel>(heart, kLeft, kLeft, {1230, 0}, {170, 100}).color = {0, 0, 0, 0};
  widget<rs::Image>(object("heartIcon", heart), kLeft, kLeft, {0, 0}, {46, 50}).sprite = "heart";
  v.heartRate = heart;
  v.heartRateValue = &text("heartRateValue", heart, kLeft, kLeft, {54, 0}, {114, 100}, kValueSize, "0");
  return v;
}

ExitDialog HudLayout::exitDialog(SceneObject& canvas, Action cancel, const std::string& confirmName, Action confirm) {
  SceneObject& toast = panel("exitGameToast", canvas, kCentre, kCentre, {0, 0}, {800, 420}, dialog());
  ExitDialog d;
  d.toast = toast;
  d.title = &text("toastTitle", toast, kTop, kTop, {0, -60}, {720, 140}, 40);
  // With centred pivots at −180 and 180 and widths of 280, the two buttons leave a gap of 80
  // between them.
  button("hideExitGame", toast, kBottom, kBottom, {-180, 50}, {280, 100}, "button", std::move(cancel), "取消");
  button(confirmName, toast, kBottom, kBottom, {180, 50}, {280, 100}, "button", std::move(confirm), "确定");
  // Deactivating the parent hides title and buttons with it, so showing the dialog takes one call
  // on `d.toast`.
  toast.setActive(false);
  return d;
}

RecordPanel HudLayout::recordPanel(SceneObject& canvas, Action back, const RecordPanelNames& names) {
  SceneObject& p = panel("endRecordPanel", canvas, kCentre, kCentre, {0, 0}, {1000, 760}, dialog());
  RecordPanel r;
  r.panel = p;
  r.avatar = &widget<rs::RawImage>(object(names.avatar, p), kTop, kTop, {0, -40}, {160, 160});
  r.nickName = &text(names.nickName, p, kTop, kTop, {0, -220}, {600, 60}, 40);

  // One row per total: the caption ending left of the middle, the value after it and its unit after that, on one
  // baseline; the value's room fits "23:59:59" and "9999.9".
  constexpr int kCaption = 36, kValue = 44, kUnit = 28;
  const glm::vec2 rightTop{1.0f, 1.0f}, leftTop{0.0f, 1.0f};
  // Rows count from 0 and go down by 80 from −310, just under the nickname's box, which ends at
  // −280; the calories, row 3, sit at −550.
  const auto rowY = [](int index) { return -310.0f - 80.0f * static_cast<float>(index); };
  const auto row = [&](int index, const std::string& name, const std::string& caption) {
    const float y = rowY(index);
    // Pivot 1 makes the offset per size −1.16, so the 36 caption drops by 8 × 1.16 ≈ 9.3 to meet
    // the 44 value.
    text(name + "Caption", p, kTop, rightTop, {-40, y + sameBaseline(kCaption, kValue, 1.0f)}, {300, 70}, kCaption,
         caption);
    return rs::ComponentRef<rs::Text>(&text(name, p, kTop, leftTop, {0, y}, {210, 70}, kValue));
  };
  const auto unit = [&](int index, const std::string& name, const std::string& value) {
    // Units begin at 222, 12 past the value's box of 210, and drop by 16 × 1.16 ≈ 18.6.
    return rs::ComponentRef<rs::Text>(&text(name, p, kTop, leftTop, {222, rowY(index) + sameBaseline(kUnit, kValue, 1.0f)},
                                            {120, 70}, kUnit, value));
  };
  r.time = row(0, "recordTime", "时长");
  r.speed = row(1, "recordSpeed", "平均速度");
  r.speedUnit = unit(1, names.speedUnit, speedUnitText());
  r.distance = row(2, "recordDistance", "里程");
  r.distanceUnit = unit(2, names.distanceUnit, distanceUnitText());
  r.calorie = row(3, "recordCalorie", "卡路里");
  // Calories have the same unit in both systems, so this label needs no reference.
  unit(3, "recordCalorieUnit", "Kcal");
  button(names.back, p, kBottom, kBottom, {0, 40}, {320, 100}, "button", std::move(back), "返回");
  p.setActive(false);
  return r;
}

NoticeParts HudLayout::notice(SceneObject& canvas) {
  SceneObject& tips = panel("Tips", canvas, kCentre, kCentre, {0, 300}, {700, 120}, dialog());
  NoticeParts n;
  n.panel = tips;
  n.content = &text("TipsContent", tips, kCentre, kCentre, {0, 0}, {660, 100}, 40);
  tips.setActive(false);
  return n;
}

rs::ComponentRef<rs::Image> HudLayout::muteButton(SceneObject& parent, glm::vec2 position, glm::vec2 size,
                                                  const std::string& unMute, Action action) {
  rs::Button& b = button("muteBtn", parent, kTopRight, kTopRight, position, size, unMute, std::move(action));
  // This is the Image `button` put on the same object, so swapping its sprite changes the look and
  // leaves the click action as it is.
  return b.object().getComponent<rs::Image>();
}

rs::ComponentRef<rs::Image> HudLayout::connectionButton(SceneObject& parent, glm::vec2 position, glm::vec2 size,
                                                        const std::string& disconnected, Action action) {
  rs::Button& b = button("bleStateBtn", parent, kTopRight, kTopRight, position, size, disconnected, std::move(action));
  return b.object().getComponent<rs::Image>();
}
