// The mesh an object shows (its mesh holder).
#pragma once

#include <memory>

#include "kits/scenekit/Mesh.h"
#include "platform/core/Component.h"

class MeshFilter : public rs::Component {
 public:
  std::string_view typeName() const override { return "MeshFilter"; }
  /// The mesh, in the object's space; null for none. Shared: several holders may show one mesh.
  std::shared_ptr<const Mesh> mesh;
};
