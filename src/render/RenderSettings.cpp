/*
 * Builds the default font settings from one environment variable and fixed Linux font paths,
 * without checking that the files exist.
 */
#include "render/RenderSettings.h"

#include <cstdlib>

namespace rs::render {

RenderSettings RenderSettings::defaults() {
  RenderSettings s;
  const char* font = std::getenv("RIDESCENE_FONT");
  // A variable set to nothing counts as unset.
  s.fontPath = font && *font ? font : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  s.fallbackPaths = {"/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf",
                     "/usr/share/fonts/truetype/noto/NotoSansSymbols-Regular.ttf",
                     "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"};
  return s;
}

}  // namespace rs::render
