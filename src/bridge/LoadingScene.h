// The in-module loading screen: loads ConfigP::loadSceneName behind a bar as soon as it starts.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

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
