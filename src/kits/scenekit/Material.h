// How a mesh or sprite is drawn: a shader by name, a colour and a main texture.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace rs {
struct Texture;
}

struct Material {
  std::string name;
  /// Shader by name ("Standard", "Unlit/Transparent").
  std::string shader = "Standard";
  /// RGBA, 0 to 1; the alpha is the opacity of transparent shaders.
  glm::vec4 color{1.0f};
  /// The picture on the surface; null for none. Shared with whoever loaded it.
  std::shared_ptr<const rs::Texture> mainTexture;
};
