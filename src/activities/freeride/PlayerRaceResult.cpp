#include "activities/freeride/PlayerRaceResult.h"

#include "activities/freeride/FreeMotionUICtrl.h"
#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "kits/rooms/RoomFields.h"
#include "platform/core/Random.h"

namespace {

void setText(const rs::ComponentRef<rs::Text>& widget, const std::string& text) {
  if (rs::Text* t = widget.get()) t->text = text;
}

}  // namespace

const std::vector<rs::Operation<PlayerRaceResult>>& PlayerRaceResult::operations() {
  static const std::vector<rs::Operation<PlayerRaceResult>> table = {
      {"changePanelInfo",
       [](PlayerRaceResult& r, const std::string& s) { r.changePanelInfo(nlohmann::json::parse(s)); }},
      {"changeMeInfo", [](PlayerRaceResult& r, const std::string& id) { r.changeMeInfo(id); }},
      {"distroyMyRankPanel", [](PlayerRaceResult& r, const std::string& id) { r.distroyMyRankPanel(id); }},
      {"showMe", [](PlayerRaceResult& r, const std::string&) { r.showMe(); }},
  };
  return table;
}

std::string PlayerRaceResult::shownDistance(double value) { return formatDouble(roundHalfEven(value, 2)); }

double PlayerRaceResult::inViewerUnit(double value, const std::string& entryUnit, const std::string& viewerUnit) {
  const double mi = ConfigP::miTransformation;
  if (entryUnit == "0" && viewerUnit == "1") return roundHalfEven(value * mi, 2);
  if (entryUnit == "1" && viewerUnit == "0") return roundHalfEven(value / mi, 2);
  return value;
}

void PlayerRaceResult::start() { baseSpeed = rs::Random::range(0, static_cast<int>(speed.size())); }

void PlayerRaceResult::update() {
  distance += speed[static_cast<std::size_t>(baseSpeed)];
  if (!isNpc) return;
  // A computer rider rides in kilometres; the rowing room halves its pace.
  double shown = distance;
  if (ConfigP::loadSceneName == "boatRoom") shown /= 2.0;
  if (ConfigP::watchType != "0") shown *= ConfigP::miTransformation;
  // The text changes only when its two decimals do.
  const double rounded = roundHalfEven(shown, 2);
  if (rounded == shownValue_ && userDistance && !userDistance->text.empty()) return;
  shownValue_ = rounded;
  setText(userDistance, formatDouble(rounded));
}

void PlayerRaceResult::changePanelInfo(const nlohmann::json& data) {
  const double d = RoomFields::number(data, "distance");
  distance = inViewerUnit(d, watchType, ConfigP::watchType);
  setText(userDistance, formatDouble(distance));
}

void PlayerRaceResult::changeMeInfo(const std::string& id) {
  if (id != socketId) return;
  const FreeMotionUICtrl* hud = FreeMotionUICtrl::Instance.get();
  const rs::Text* shown = hud ? hud->distance.get() : nullptr;
  if (!shown) return;
  setText(userDistance, shown->text);
  distance = parseFloat(shown->text);
}

void PlayerRaceResult::distroyMyRankPanel(const std::string& id) {
  if (id == socketId) object().destroy();
}

void PlayerRaceResult::showMe() {
  // The fan-out object shows the rider by its operation: it reads the rank entries, they do not read it.
  if (rs::SceneObject* fanOut = rs::SceneObject::find("BroadMessage")) fanOut->sendMessage("showClickPlayer", socketId);
}

void PlayerRaceResult::placeAt(int row) {
  // Rows past the column's end go off the canvas.
  const glm::vec2 at = row < kRowsShown ? glm::vec2{10.0f, -kRowHeight * static_cast<float>(row)} : glm::vec2{-4000.0f, 0.0f};
  moveTo(row, row + 1, at);
}

void PlayerRaceResult::pinBelow(int place) {
  moveTo(kPinnedRow, place, {10.0f, -kRowHeight * static_cast<float>(kRowsShown)});
}

void PlayerRaceResult::moveTo(int row, int place, glm::vec2 at) {
  if (place != place_) setText(index, std::to_string(place));
  place_ = place;
  if (row == row_) return;
  row_ = row;
  // Every row past the column's end is the same spot off the canvas.
  if (placedAt_ && *placedAt_ == at) return;
  placedAt_ = at;
  // The background and the button over it move together.
  for (const auto& component : object().components())
    if (auto* widget = dynamic_cast<rs::Widget*>(component.get())) widget->rect.anchoredPosition = at;
}
