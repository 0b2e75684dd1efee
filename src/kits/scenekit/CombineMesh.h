// Merges the meshes of an object and its children into one mesh on the object, once before its first frame, so a
// group of props is drawn as one.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class CombineMesh : public rs::Behaviour<CombineMesh> {
 public:
  static constexpr const char* kTypeName = "CombineMesh";
  static const std::vector<rs::Operation<CombineMesh>>& operations();

  /// Name of the merged mesh.
  static constexpr const char* kMeshName = "Combined";

  /// Every mesh holder of the object and its children (child order) with a renderer gives one part of the merged
  /// mesh, in the object's space, and its renderer is switched off; the merged mesh has one sub-mesh per holder
  /// (empty for a holder without a renderer) drawn with that holder's first material, and goes to the object's
  /// mesh holder, renderer (switched on) and mesh collider, made where missing but the collider.
  void start() override;
};
