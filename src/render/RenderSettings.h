// What the viewer needs to know beyond the scene tree: the font its texts are drawn in.
#pragma once

#include <string>
#include <vector>

namespace rs::render {

struct RenderSettings {
  /// Font file (TrueType, OpenType or a collection) for every text; Noto Sans CJK, so Chinese texts show.
  std::string fontPath;
  /// Face picked from a collection by family name; the first face when none has it.
  std::string fontFamily = "Noto Sans CJK SC";
  /// Fonts asked in this order for a character the main font lacks (symbols such as ↻); files that are missing
  /// are passed over.
  std::vector<std::string> fallbackPaths;

  /// Defaults: the font named by RIDESCENE_FONT, else Debian's Noto Sans CJK (package fonts-noto-cjk); then
  /// Debian's symbol fonts: Noto Sans Symbols 2 and Noto Sans Symbols (fonts-noto-core), Symbola (fonts-symbola).
  static RenderSettings defaults();
};

}  // namespace rs::render
