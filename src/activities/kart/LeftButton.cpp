#include "activities/kart/LeftButton.h"

#include "activities/kart/GameUIManager.h"

const std::vector<rs::Operation<LeftButton>>& LeftButton::operations() {
  static const std::vector<rs::Operation<LeftButton>> table;
  return table;
}

void LeftButton::onPointerDown() {
  if (GameUIManager* hud = GameUIManager::whileRacing()) {
    hud->isLeft = true;
    hud->isRight = false;
  }
}

void LeftButton::onPointerUp() {
  if (GameUIManager* hud = GameUIManager::whileRacing()) hud->isLeft = false;
}
