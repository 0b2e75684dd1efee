// What the viewer needs to know beyond the scene tree: the font its texts are drawn in.
#pragma once

#include <string>

namespace rs::render {

struct RenderSettings {
  /// Font file (TrueType, OpenType or a collection) for every text; Noto Sans CJK, so Chinese texts show.
  std::string fontPath;
  /// Face picked from a collection by family name; the first face when none has it.
  std::string fontFamily = "Noto Sans CJK SC";

  /// Defaults: the font named by RIDESCENE_FONT, else Debian's Noto Sans CJK (package fonts-noto-cjk).
  static RenderSettings defaults();
};

}  // namespace rs::render
