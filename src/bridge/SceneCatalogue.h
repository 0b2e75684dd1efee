// Everything the module knows of a scene, in one row per scene: the host's numbers that open it, its name, the
// machine it is ridden on, where readings and the machine's stop go, which loading screen leads to it, and how it
// is built. Each activity adds its own rows when it registers its scenes; the bridge reads them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The machine a scene is ridden on.
enum class SceneDevice { Bike, Rowing };

/// The loading screen that leads into a scene.
enum class SceneEntry {
  Host,      ///< "loading": the host's scene number opens it
  InModule,  ///< "loadingScene": the module moves there by itself (a lobby to its race, a race back)
  None,      ///< a loading screen itself, or a marker that is never loaded
};

/// A host scene number and the shared settings it sets besides the scene name.
struct SceneNumber {
  std::string number;
  std::function<void()> apply;  ///< may be empty
};

struct SceneRow {
  /// The scene's name (`ConfigP.loadSceneName` while it is loaded).
  std::string scene;
  /// The activity the scene belongs to ("ride", "fishing", ...); empty for the bridge's own scenes.
  std::string activity;
  std::vector<SceneNumber> numbers;
  SceneDevice device = SceneDevice::Bike;
  /// Handler of the host's readings, by the name its activity registered with `AppToScene::setHandler`;
  /// empty: readings go nowhere; nullopt: the default routing.
  std::optional<std::string> readings;
  /// Handler of the host's report that the machine stopped; same conventions as `readings`.
  std::optional<std::string> stop;
  SceneEntry entry = SceneEntry::Host;
  /// Assembles the scene's objects; empty for a marker row that is never loaded.
  std::function<void()> build;

  bool rowing() const { return device == SceneDevice::Rowing; }
};

class SceneCatalogue {
 public:
  /// Adds `row`, replacing a row of the same scene, and registers its builder with the engine's scenes (call with
  /// a live engine). The numbers of the row must not belong to another scene's row (logged and dropped if so).
  static void add(SceneRow row);
  /// The row of `scene`; null when none.
  static const SceneRow* find(const std::string& scene);
  /// The row that host scene number `number` opens; null when none.
  static const SceneRow* forNumber(const std::string& number);
  /// The number entry of `number` within its row; null when none.
  static const SceneNumber* number(const std::string& number);
  static const std::vector<SceneRow>& rows();

  /// Where readings and stops go for a scene whose row says nullopt, or that has no row.
  static void setDefaultRouting(std::string readings, std::string stop);
  /// The handler of readings in `scene`; empty when they go nowhere.
  static std::string readingsHandler(const std::string& scene);
  /// The handler of the machine's stop in `scene`; empty when it goes nowhere.
  static std::string stopHandler(const std::string& scene);
  /// Whether `scene` is rowed; false for a scene without a row.
  static bool isRowing(const std::string& scene);

  /// Forgets every row and the default routing (a new module).
  static void clear();
};
