// Draws the 3D world: the ground, the route ribbons and every lit mesh, with haze towards the horizon.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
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
  struct Mesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei count = 0;
  };
  struct RibbonMesh {
    std::weak_ptr<const Route> route;
    float width = 0.0f;
    float ground = 0.0f;
    Mesh mesh;
    bool used = false;
  };
  Mesh upload(const std::vector<float>& positionsAndNormals);
  void release(Mesh& mesh);
  const Mesh& ribbonMesh(const Ribbon& ribbon, float groundHeight);
  void drawMesh(const Mesh& mesh, const glm::mat4& model, const glm::vec4& colour, int pattern);

  GlProgram program_;
  GLint viewProjection_ = -1, model_ = -1, normalMatrix_ = -1, colour_ = -1, light_ = -1, eye_ = -1, sky_ = -1,
        pattern_ = -1;
  Mesh box_, cylinder_, sphere_, ground_;
  std::map<const Route*, RibbonMesh> ribbons_;
};

}  // namespace rs::render
