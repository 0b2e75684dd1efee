#include "activities/kart/ResultManager.h"

#include "activities/kart/GameUIManager.h"
#include "platform/ui/Widgets.h"

const std::vector<rs::Operation<ResultManager>>& ResultManager::operations() {
  static const std::vector<rs::Operation<ResultManager>> table;
  return table;
}

void ResultManager::update() {
  const GameUIManager* hud = GameUIManager::Instance.get();
  if (!hud) return;
  // The distance is shown in kilometres' words whatever unit the machine reported.
  if (rs::Text* text = Distance.get()) text->text = hud->distance + "  Km";
  if (rs::Text* text = Calorie.get()) text->text = (hud->calorie ? hud->calorie->text : std::string()) + "  Kcal";
  if (rs::Text* text = SpendTime.get()) text->text = hud->timeText ? hud->timeText->text : std::string();
}
