/*
 * Builds simple meshes from corner positions and index triples, and counts triangles over all
 * sub-meshes.
 */
#include "kits/scenekit/Mesh.h"

Mesh Mesh::box(const std::string& name, const glm::vec3& size, const glm::vec3& center) {
  Mesh m;
  m.name = name;
  const glm::vec3 h = size * 0.5f;
  // The bits of i pick the corner: bit 0 is x, bit 1 y, bit 2 z, so corner 5 is (+x, -y, +z). The
  // index list below relies on this numbering.
  for (int i = 0; i < 8; ++i)
    m.vertices.push_back(center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  // Two triangles per face, wound counter-clockwise seen from outside.
  m.subMeshes.push_back({0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                         2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6});
  return m;
}

Mesh Mesh::quad(const std::string& name, const glm::vec2& size) {
  Mesh m;
  m.name = name;
  const glm::vec2 h = size * 0.5f;
  m.vertices = {{-h.x, 0.0f, -h.y}, {h.x, 0.0f, -h.y}, {h.x, 0.0f, h.y}, {-h.x, 0.0f, h.y}};
  // This winding makes the normal point to +y.
  m.subMeshes.push_back({0, 2, 1, 0, 3, 2});
  return m;
}

std::size_t Mesh::triangleCount() const {
  std::size_t n = 0;
  for (const auto& indices : subMeshes) n += indices.size() / 3;
  return n;
}
