// Draws the 3D world: the ground, the route ribbons, the scene's own meshes and every figure's lit meshes, then the
// see-through meshes and the shadows, with haze towards the horizon. The GL copies of ribbons and scene meshes are
// kept while they are drawn and given back once they are not.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "render/Gl.h"
#include "render/GlProgram.h"
#include "render/WorldPicture.h"

namespace rs::render {

class WorldPainter {
 public:
  /// The sky, also the colour far things fade into.
  static constexpr glm::vec3 kSky{0.62f, 0.78f, 0.95f};

  /// Needs a current GL 3.3 context; the GL objects live until the painter is destroyed in it.
  WorldPainter();
  ~WorldPainter();
  WorldPainter(const WorldPainter&) = delete;
  WorldPainter& operator=(const WorldPainter&) = delete;

  bool ok() const { return program_.ok(); }
  const std::string& error() const { return program_.error(); }

  /// Draws `world` (which must have a camera) into the viewport bound now, depth-tested.
  void draw(const WorldPicture& world);

 private:
  struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei count = 0;
  };
  struct RibbonMesh {
    std::uint64_t fingerprint = 0;
    GpuMesh mesh;
    bool used = false;
  };
  /// A scene mesh's triangles, one run of vertices per sub-mesh.
  struct SceneMesh {
    std::weak_ptr<const ::Mesh> source;
    GpuMesh mesh;
    std::vector<std::pair<GLint, GLsizei>> parts;
    bool used = false;
  };
  GpuMesh upload(const std::vector<float>& positionsAndNormals);
  void release(GpuMesh& mesh);
  const GpuMesh& ribbonMesh(const Ribbon& ribbon, float groundHeight);
  const SceneMesh& sceneMesh(const std::shared_ptr<const ::Mesh>& mesh);
  void drawMesh(const GpuMesh& mesh, const glm::mat4& model, const glm::vec4& colour, int pattern, GLint first = 0,
                GLsizei count = -1);
  void drawSceneMeshes(const WorldPicture& world, bool seeThrough);
  void drawRibbons(const WorldPicture& world, bool seeThrough);
  void drawShadows(const WorldPicture& world);
  void releaseUnused();
  template <class Cache>
  void releaseUnusedIn(Cache& cache);

  GlProgram program_;
  GLint viewProjection_ = -1, model_ = -1, normalMatrix_ = -1, colour_ = -1, light_ = -1, eye_ = -1, sky_ = -1,
        pattern_ = -1, lightIntensity_ = -1;
  GpuMesh box_, cylinder_, sphere_, ground_;
  std::map<const std::vector<glm::vec3>*, RibbonMesh> ribbons_;
  std::map<const ::Mesh*, SceneMesh> sceneMeshes_;
};

}  // namespace rs::render
