// A cheap character shadow: a flat transparent picture kept under the character, late in every frame.
#pragma once

#include <memory>
#include <vector>

#include "kits/scenekit/Material.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace rs {
struct Texture;
}

class RealtimeShadowDisplay : public rs::Behaviour<RealtimeShadowDisplay> {
 public:
  static constexpr const char* kTypeName = "RealtimeShadowDisplay";
  /// "refresh": applies edited values to the material.
  static const std::vector<rs::Operation<RealtimeShadowDisplay>>& operations();

  /// Shader of the shadow's own material: unlit and transparent.
  static constexpr const char* kShader = "Unlit/Transparent";

  /// The character whose shadow this is; without one the shadow stays where it is.
  rs::ObjectRef character;
  /// The shadow picture.
  std::shared_ptr<const rs::Texture> shadowTexture;
  /// Opacity of the shadow, 0 to 1.
  float shadowAlpha = 0.5f;
  /// Uniform size of the shadow.
  float shadowScale = 1.0f;

  /// Makes the shadow's own material and puts it on the object's renderer with shadows switched off.
  void start() override;
  /// Under the character (its x and z, the shadow's own height), at the shadow's scale.
  void lateUpdate() override;
  /// The material goes with the component.
  void onDestroy() override;

  /// Applies `shadowTexture` and `shadowAlpha` to the material (what editing the values does).
  void refresh();
  /// The shadow's own material; null before the first frame and after destruction.
  Material* material() const { return material_.get(); }

 private:
  std::shared_ptr<Material> material_;
};
