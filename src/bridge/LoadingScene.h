// The in-module loading screen: loads ConfigP::loadSceneName behind a bar as soon as it starts.
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/Widgets.h"

class LoadingScene : public rs::Behaviour<LoadingScene> {
 public:
  static constexpr const char* kTypeName = "LoadingScene";
  static const std::vector<rs::Operation<LoadingScene>>& operations();

  rs::ComponentRef<rs::Slider> loadingSlider;
  float loadingSpeed = 1.0f;
  float targetValue = 0.0f;
  std::shared_ptr<rs::AsyncOperation> operation;

  void start() override;
  void update() override;
};
