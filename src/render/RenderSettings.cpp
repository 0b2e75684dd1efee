#include "render/RenderSettings.h"

#include <cstdlib>

namespace rs::render {

RenderSettings RenderSettings::defaults() {
  RenderSettings s;
  const char* font = std::getenv("RIDESCENE_FONT");
  s.fontPath = font && *font ? font : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  return s;
}

}  // namespace rs::render
