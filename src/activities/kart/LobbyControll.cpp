#include "activities/kart/LobbyControll.h"

#include <glm/gtc/quaternion.hpp>

#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Widgets.h"

const std::vector<rs::Operation<LobbyControll>>& LobbyControll::operations() {
  static const std::vector<rs::Operation<LobbyControll>> table = {
      {"InstantiateLobPly", [](LobbyControll& l, const std::string& a) { l.InstantiateLobPly(parseInt(a)); }},
      {"sceneBtnClick", [](LobbyControll& l, const std::string& a) { l.sceneBtnClick(parseInt(a)); }},
      {"goToGameScene", [](LobbyControll& l, const std::string&) { l.goToGameScene(); }},
      {"goBackToApp", [](LobbyControll& l, const std::string&) { l.goBackToApp(); }},
  };
  return table;
}

LobbyControll::LobbyControll(SceneParts parts)
    : PlayerList(std::move(parts.PlayerList)),
      BornPoint(std::move(parts.BornPoint)),
      btnFatherObj(std::move(parts.btnFatherObj)),
      selectSceneSprites(std::move(parts.selectSceneSprites)),
      unSelectSceneSprites(std::move(parts.unSelectSceneSprites)) {}

void LobbyControll::start() {
  InstantiateLobPly(0);
  sceneBtnClick(0);
  ConfigP::propPlayerIndex = 0;
  ConfigP::propSceneIndex = 0;
}

void LobbyControll::InstantiateLobPly(int playeIndex) {
  if (playeIndex == currentIndex) return;
  if (playeIndex < 0 || playeIndex >= static_cast<int>(PlayerList.size())) {
    rs::Log::warning("no character " + std::to_string(playeIndex) + " in the lobby");
    return;
  }
  if (rs::SceneObject* shown = currentPlayer.get()) shown->destroy();
  currentIndex = playeIndex;
  ConfigP::propPlayerIndex = playeIndex;
  rs::SceneObject& character = PlayerList[static_cast<std::size_t>(playeIndex)].instantiate();
  if (const rs::SceneObject* stage = BornPoint.get()) character.setPosition(stage->position());
  // Character 0 is built facing the other way already.
  const float turn = playeIndex == 0 ? 0.0f : glm::pi<float>();
  character.setRotation(glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f)));
  if (auto* animator = character.getComponent<rs::Animator>()) animator->setTrigger("InShow");
  currentPlayer = character;
}

bool LobbyControll::isTrack(int index) const {
  return trackButton(index) && index < static_cast<int>(selectSceneSprites.size()) &&
         index < static_cast<int>(unSelectSceneSprites.size());
}

rs::SceneObject* LobbyControll::trackButton(int index) const {
  const rs::SceneObject* buttons = btnFatherObj.get();
  if (!buttons || index < 0) return nullptr;
  return buttons->child(static_cast<std::size_t>(index));
}

void LobbyControll::sceneBtnClick(int clickIndex) {
  if (clickIndex == currentSceneIndex) return;
  if (!isTrack(clickIndex)) {
    rs::Log::warning("no track " + std::to_string(clickIndex) + " in the lobby");
    return;
  }
  if (auto* picture = trackButton(clickIndex)->getComponent<rs::Image>())
    picture->sprite = selectSceneSprites[static_cast<std::size_t>(clickIndex)];
  if (isTrack(currentSceneIndex))
    if (auto* previous = trackButton(currentSceneIndex)->getComponent<rs::Image>())
      previous->sprite = unSelectSceneSprites[static_cast<std::size_t>(currentSceneIndex)];
  currentSceneIndex = clickIndex;
  ConfigP::propSceneIndex = clickIndex;
}

void LobbyControll::goToGameScene() {
  ConfigP::loadSceneName = "PropGameScene";
  rs::SceneManager::loadScene("loadingScene");
}

void LobbyControll::goBackToApp() { AppToScene::tellAppBack(); }
