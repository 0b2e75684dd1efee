// The result popup of the kart race: the distance, calories and time of the HUD, every frame.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace rs {
class Text;
}

class ResultManager : public rs::Behaviour<ResultManager> {
 public:
  static constexpr const char* kTypeName = "ResultManager";
  static const std::vector<rs::Operation<ResultManager>>& operations();

  rs::ComponentRef<rs::Text> Distance;
  rs::ComponentRef<rs::Text> Calorie;
  rs::ComponentRef<rs::Text> SpendTime;

  void update() override;
};
