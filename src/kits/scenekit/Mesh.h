// A triangle mesh as the scene holds it: vertices in the space of the object that shows it, and one index list per
// sub-mesh (each drawn with its own material).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct Mesh {
  std::string name;
  /// Vertex positions, object units.
  std::vector<glm::vec3> vertices;
  /// Triangles of each sub-mesh: three vertex indices each.
  std::vector<std::vector<std::uint32_t>> subMeshes;

  /// An axis-aligned box of full edge lengths `size` around `center`, one sub-mesh.
  static Mesh box(const std::string& name, const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f));
  /// A flat rectangle of `size` (x by z) in the plane y = 0 around the origin, facing up, one sub-mesh.
  static Mesh quad(const std::string& name, const glm::vec2& size);

  std::size_t triangleCount() const;
};
