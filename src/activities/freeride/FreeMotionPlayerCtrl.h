// One rider of a free ride room (the user's, a remote user's or a computer rider): its identity, the speed that
// drives its path follower and its "Speed" animation parameter, its half turn every frame, and the camera view that
// a rank entry's button shows for a few seconds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Animator.h"

class FreeMotionPlayerCtrl : public rs::Behaviour<FreeMotionPlayerCtrl> {
 public:
  static constexpr const char* kTypeName = "FreeMotionPlayerCtrl";
  static const std::vector<rs::Operation<FreeMotionPlayerCtrl>>& operations();

  /// Machine speed of a computer rider, before scaling.
  static constexpr float kNpcSpeed = 30.0f;
  /// Seconds a rider's camera stays on after its rank entry was pressed.
  static constexpr double kCameraSeconds = 5.0;

  /// Sets the path follower's speed and the "Speed" parameter of `rider`'s model to `speed` (world units per
  /// second, the machine speed times Config::coefficientOfSpeed). `animate` false leaves the parameter alone.
  static void setRiderSpeed(rs::SceneObject& rider, float speed, bool animate = true);

  std::string socketId;
  bool isPlayer = false;
  bool isNpc = false;
  /// Last machine speed known for the rider (km/h or mph as its machine reports), before scaling; 0 until the first
  /// broadcast.
  float userSpeed = 0.0f;
  /// The picture badge above the rider.
  rs::ObjectRef avator;
  /// The model's animation parameters; set by the rider template.
  rs::ComponentRef<rs::Animator> animator;

  /// The half turn of the model on its route; a computer rider is held at its fixed speed.
  void update() override;

  /// A broadcast entry ({"socketId", "speed", ...}) for this rider: it takes the speed. Throws when "speed" is
  /// missing or no number.
  void changePosition(const nlohmann::json& data);
  /// When `Id` is this rider's: shows the rider and its camera, and hides the camera again 5 s later.
  void showMeCamera(const std::string& Id);
  /// Hides the rider's camera (the end of a view).
  void hideCamera();

 private:
  // The level rotation, half turned, for a rider facing as `rotation` does; none when it faces straight up or down.
  static std::optional<glm::quat> halfTurned(const glm::quat& rotation);

  // The rotation last turned about and what it gave: a rider keeps its heading for a whole segment of its route.
  struct HalfTurn {
    glm::quat from{1.0f, 0.0f, 0.0f, 0.0f};
    std::optional<glm::quat> to;
    bool known = false;
  };
  HalfTurn halfTurn_;
};
