// The mesh an object's surface collides with (the ground and road models); it holds the shape only.
#pragma once

#include <memory>

#include "kits/scenekit/Mesh.h"
#include "platform/core/Component.h"

class MeshCollider : public rs::Component {
 public:
  std::string_view typeName() const override { return "MeshCollider"; }
  std::shared_ptr<const Mesh> sharedMesh;
};
