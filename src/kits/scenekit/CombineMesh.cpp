/*
 * Merges the meshes found under its object into one mesh when it starts, then shows that mesh
 * through the object's own filter and renderer. Each holder yields one sub-mesh and one material
 * slot, so both lists stay in step. The source renderers are switched off so that parts aren't
 * drawn twice.
 */
#include "kits/scenekit/CombineMesh.h"

#include <memory>

#include "kits/scenekit/MeshCollider.h"
#include "kits/scenekit/MeshFilter.h"
#include "kits/scenekit/MeshRenderer.h"
#include "platform/core/SceneObject.h"

namespace {

/// Appends the triangles of every sub-mesh of `part`, moved into the merge's space by `toMerge`, as one sub-mesh.
void appendPart(Mesh& merged, const Mesh& part, const glm::mat4& toMerge) {
  // Taken before the part's vertices are added: with 24 already merged, its index 2 becomes 26.
  const auto base = static_cast<std::uint32_t>(merged.vertices.size());
  for (const glm::vec3& v : part.vertices) merged.vertices.emplace_back(toMerge * glm::vec4(v, 1.0f));
  std::vector<std::uint32_t>& triangles = merged.subMeshes.emplace_back();
  for (const auto& indices : part.subMeshes)
    for (std::uint32_t i : indices) triangles.push_back(base + i);
}

template <class T>
T& ensure(rs::SceneObject& object) {
  if (T* existing = object.getComponent<T>()) return *existing;
  return object.addComponent<T>();
}

}  // namespace

const std::vector<rs::Operation<CombineMesh>>& CombineMesh::operations() {
  static const std::vector<rs::Operation<CombineMesh>> table;
  return table;
}

void CombineMesh::start() {
  rs::SceneObject& self = object();
  std::vector<MeshFilter*> holders;
  self.getComponentsInChildren(holders);
  const glm::mat4 toSelf = glm::inverse(self.localToWorld());

  auto merged = std::make_shared<Mesh>();
  merged->name = kMeshName;
  std::vector<std::shared_ptr<Material>> materials;
  for (MeshFilter* holder : holders) {
    auto* renderer = holder->object().getComponent<MeshRenderer>();
    if (!renderer || !holder->mesh) {
      // An empty sub-mesh and a null material keep later indices paired.
      merged->subMeshes.emplace_back();
      materials.push_back(nullptr);
      continue;
    }
    appendPart(*merged, *holder->mesh, toSelf * holder->object().localToWorld());
    renderer->enabled = false;
    // The part's sub-meshes became one, so only its first material is used.
    materials.push_back(renderer->materials.empty() ? nullptr : renderer->materials.front());
  }

  ensure<MeshFilter>(self).mesh = merged;
  MeshRenderer& renderer = ensure<MeshRenderer>(self);
  renderer.materials = std::move(materials);
  // The loop may have disabled this very renderer, so enabling has to come after it.
  renderer.enabled = true;
  if (auto* collider = self.getComponent<MeshCollider>()) collider->sharedMesh = merged;
}
