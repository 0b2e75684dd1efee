// Draws the mesh of its object's MeshFilter, sub-mesh k with material k; switched off by `enabled`.
#pragma once

#include <memory>
#include <vector>

#include "kits/scenekit/Material.h"
#include "platform/core/Component.h"

class MeshRenderer : public rs::Component {
 public:
  std::string_view typeName() const override { return "MeshRenderer"; }
  /// One material per sub-mesh; null entries draw nothing. Shared with other renderers unless made for this one.
  std::vector<std::shared_ptr<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;

  /// The first material; null when there is none.
  Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
};
