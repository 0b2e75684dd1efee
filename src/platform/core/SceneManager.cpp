#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rs {

void SceneManager::registerScene(const std::string& name, Builder builder) {
  Engine::get().sceneBuilders()[name] = std::move(builder);
}

bool SceneManager::isRegistered(const std::string& name) { return Engine::get().sceneBuilders().contains(name); }

bool SceneManager::loadScene(const std::string& name) {
  if (!isRegistered(name)) {
    Log::error("Scene '" + name + "' couldn't be loaded: no scene of that name");
    return false;
  }
  Engine::get().requestScene(name, nullptr);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
  if (!isRegistered(name)) {
    Log::error("Scene '" + name + "' couldn't be loaded: no scene of that name");
    return nullptr;
  }
  auto operation = std::make_shared<AsyncOperation>();
  operation->sceneName = name;
  Engine::get().requestScene(name, operation);
  return operation;
}

Scene& SceneManager::activeScene() { return Engine::get().activeScene(); }
Scene& SceneManager::persistentScene() { return Engine::get().persistentScene(); }

}  // namespace rs
