#include "kits/workout/HudLayout.h"

#include "bridge/ConfigP.h"
#include "platform/ui/Widgets.h"

namespace {

using rs::SceneObject;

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
  widget<rs::Image>(o, anchor, pivot, position, size).sprite = sprite;
  rs::Button& b = widget<rs::Button>(o, anchor, pivot, position, size);
  if (action) b.onClick.push_back(std::move(action));
  if (!caption.empty()) text("label", o, kCentre, kCentre, {0, 0}, size, 36, caption);
  return b;
}

LiveValues HudLayout::liveValues(SceneObject& parent, const LiveValueNames& names) {
  SceneObject& strip = object("liveValues", parent);
  strip.addComponent<rs::Panel>().place({0, 1}, {1, 1}, kTop, {0, 0}, {0, 150}).color = shade();
  const auto value = [&](const std::string& name, float x, float width, int size, const std::string& initial) {
    return rs::ComponentRef<rs::Text>(&text(name, strip, kLeft, kLeft, {x, 0}, {width, 100}, size, initial));
  };
  LiveValues v;
  v.time = value(names.time, 40, 170, 60, "00:00");
  v.seconds = value(names.seconds, 210, 70, 40, "00");
  v.speed = value(names.speed, 300, 130, 56, "0");
  v.speedUnit = value("kmhUnit", 430, 100, 28, speedUnitText());
  v.distance = value("distance", 550, 130, 56, "0");
  v.distanceUnit = value("kmUnit", 680, 100, 28, distanceUnitText());
  v.cadence = value(names.cadence, 800, 110, 56, "0");
  value("cadenceUnit", 910, 70, 28, "rpm");
  v.calorie = value("calorie", 1000, 110, 56, "0");
  value("calorieUnit", 1110, 80, 28, "Kcal");

  SceneObject& heart = object("heartRate", strip);
  widget<rs::Panel>(heart, kLeft, kLeft, {1210, 0}, {180, 100}).color = {0, 0, 0, 0};
  widget<rs::Image>(object("heartIcon", heart), kLeft, kLeft, {0, 0}, {50, 50}).sprite = "heart";
  v.heartRate = heart;
  v.heartRateValue = &text("heartRateValue", heart, kLeft, kLeft, {60, 0}, {120, 100}, 56, "0");
  return v;
}

ExitDialog HudLayout::exitDialog(SceneObject& canvas, Action cancel, const std::string& confirmName, Action confirm) {
  SceneObject& toast = panel("exitGameToast", canvas, kCentre, kCentre, {0, 0}, {800, 420}, dialog());
  ExitDialog d;
  d.toast = toast;
  d.title = &text("toastTitle", toast, kTop, kTop, {0, -60}, {720, 140}, 40);
  button("hideExitGame", toast, kBottom, kBottom, {-180, 50}, {280, 100}, "button", std::move(cancel), "取消");
  button(confirmName, toast, kBottom, kBottom, {180, 50}, {280, 100}, "button", std::move(confirm), "确定");
  toast.setActive(false);
  return d;
}

RecordPanel HudLayout::recordPanel(SceneObject& canvas, Action back, const RecordPanelNames& names) {
  SceneObject& p = panel("endRecordPanel", canvas, kCentre, kCentre, {0, 0}, {1000, 760}, dialog());
  RecordPanel r;
  r.panel = p;
  r.avatar = &widget<rs::RawImage>(object(names.avatar, p), kTop, kTop, {0, -40}, {160, 160});
  r.nickName = &text(names.nickName, p, kTop, kTop, {0, -220}, {600, 60}, 40);

  // One row per total: caption, value and unit.
  const auto row = [&](int index, const std::string& name, const std::string& caption) {
    const float y = -310.0f - 80.0f * index;
    text(name + "Caption", p, kTop, kTop, {-260, y}, {260, 70}, 36, caption);
    return rs::ComponentRef<rs::Text>(&text(name, p, kTop, kTop, {40, y}, {260, 70}, 44));
  };
  r.time = row(0, "recordTime", "时长");
  r.speed = row(1, "recordSpeed", "平均速度");
  r.speedUnit = &text(names.speedUnit, p, kTop, kTop, {260, -390}, {140, 70}, 28, speedUnitText());
  r.distance = row(2, "recordDistance", "里程");
  r.distanceUnit = &text(names.distanceUnit, p, kTop, kTop, {260, -470}, {140, 70}, 28, distanceUnitText());
  r.calorie = row(3, "recordCalorie", "卡路里");
  text("recordCalorieUnit", p, kTop, kTop, {260, -550}, {140, 70}, 28, "Kcal");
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
  return b.object().getComponent<rs::Image>();
}

rs::ComponentRef<rs::Image> HudLayout::connectionButton(SceneObject& parent, glm::vec2 position, glm::vec2 size,
                                                        const std::string& disconnected, Action action) {
  rs::Button& b = button("bleStateBtn", parent, kTopRight, kTopRight, position, size, disconnected, std::move(action));
  return b.object().getComponent<rs::Image>();
}
