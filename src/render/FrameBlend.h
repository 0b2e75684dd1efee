// Frame blending for a film at a crawl: the frame a film shows at the current moment mixed with the next one by how
// far the moment lies between them, so a rider climbing at walking pace sees the road move rather than step. It is
// the viewer's choice alone: the module's texture and state are read, never changed.
#pragma once

#include <memory>

#include "platform/media/RenderTexture.h"
#include "platform/media/Texture.h"

namespace rs::render {

/// `current` (what `target` read) blended with what `target` shows next, when the texture offers a next frame of
/// the same size (RenderTexture::readNext: a film slower than half its speed); else `current` itself.
std::shared_ptr<const Texture> withNextFrame(RenderTexture& target, std::shared_ptr<const Texture> current);

/// `out` = `a` × (1 − `fraction`) + `b` × `fraction`, per channel, rounded; `a` and `b` of one size, `fraction`
/// clamped to 0 … 1. `out` takes their size.
void blendFrames(const Texture& a, const Texture& b, float fraction, Texture& out);

}  // namespace rs::render
