// The loading screen: asks the host for a scene number, turns it into a scene and loads it behind a bar.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

class Loading : public rs::Behaviour<Loading> {
 public:
  static constexpr const char* kTypeName = "Loading";
  static const std::vector<rs::Operation<Loading>>& operations();

  /// The live loading screen; set before its first frame.
  static inline rs::InstanceRef<Loading> Instance;
  /// The live loading screen; throws when the module is not on it.
  static Loading& current();
  /// Whether `sceneType` is one of the host's scene numbers.
  static bool isSceneNumber(const std::string& sceneType);

  rs::ComponentRef<rs::Slider> loadingSlider;
  float loadingSpeed = 1.0f;
  float targetValue = 0.0f;
  std::shared_ptr<rs::AsyncOperation> operation;
  bool isStartLoading = false;
  bool loadSceneCallBack = false;

  void awake() override;
  void start() override;
  void update() override;

  /// Sets the shared state for the scene number and loads its scene. False (logged) for a number outside the table.
  bool goScene(const std::string& sceneType);
  void invokeLoadSceneType();
  void uploadLocalData();

 private:
  rs::Routine beginRequests();
  void startLoading();
  rs::Routine LoadScene(std::weak_ptr<rs::AsyncOperation> load);
};

/// Moves a loading bar one frame towards the load's progress and lets the scene activate when it reads 100.
void moveLoadingBar(rs::Slider& bar, rs::AsyncOperation& operation, float& targetValue, float loadingSpeed);
