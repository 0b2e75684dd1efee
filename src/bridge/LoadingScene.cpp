/*
 * Starts loading the scene named in ConfigP with its activation held back; each frame the shared
 * moveLoadingBar advances the bar and releases the scene once it is full.
 */
#include "bridge/LoadingScene.h"

#include "bridge/ConfigP.h"
#include "bridge/Loading.h"

const std::vector<rs::Operation<LoadingScene>>& LoadingScene::operations() {
  static const std::vector<rs::Operation<LoadingScene>> table;
  return table;
}

void LoadingScene::start() {
  operation = rs::SceneManager::loadSceneAsync(ConfigP::loadSceneName);
  if (operation) operation->allowSceneActivation = false;
}

void LoadingScene::update() {
  if (!operation) return;
  if (auto* bar = loadingSlider.get()) moveLoadingBar(*bar, *operation, targetValue, loadingSpeed);
}
