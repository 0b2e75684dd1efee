// Scenes by name: registered builders, loading at once or in the background with held activation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rs {

class Scene;

/// A background scene load. `progress` climbs to 0.9 while the scene loads and stays there while activation is held.
struct AsyncOperation {
  std::string sceneName;
  float progress = 0.0f;
  bool allowSceneActivation = true;
  bool isDone = false;
};

class SceneManager {
 public:
  /// Assembles a scene: creates its objects (they land in the scene being built).
  using Builder = std::function<void()>;

  /// Registers (or replaces) the builder of scene `name`.
  static void registerScene(const std::string& name, Builder builder);
  static bool isRegistered(const std::string& name);
  /// Replaces the active scene by `name` at the end of this frame. False (and a logged error) for an unknown name.
  static bool loadScene(const std::string& name);
  /// Starts a background load; null (and a logged error) for an unknown name.
  static std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
  /// The active scene; valid until the next activation.
  static Scene& activeScene();
  /// The scene of objects that survive scene loads.
  static Scene& persistentScene();
  /// Seconds of clock time a background load takes to reach 0.9.
  static constexpr double kBackgroundLoadSeconds = 0.3;
};

}  // namespace rs
