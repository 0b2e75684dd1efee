#include "activities/kart/RightButton.h"

#include "activities/kart/GameUIManager.h"

const std::vector<rs::Operation<RightButton>>& RightButton::operations() {
  static const std::vector<rs::Operation<RightButton>> table;
  return table;
}

void RightButton::onPointerDown() {
  if (GameUIManager* hud = GameUIManager::whileRacing()) {
    hud->isLeft = false;
    hud->isRight = true;
  }
}

void RightButton::onPointerUp() {
  if (GameUIManager* hud = GameUIManager::whileRacing()) hud->isRight = false;
}
