#include "platform/media/RenderTexture.h"

#include <algorithm>
#include <vector>

namespace rs {
namespace {

// Every live render texture, so a drawer holding only the pixels can find their owner.
std::vector<RenderTexture*>& live() {
  static std::vector<RenderTexture*> textures;
  return textures;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height) : pixels_(std::make_shared<Texture>(width, height)) {
  live().push_back(this);
}

RenderTexture::~RenderTexture() { std::erase(live(), this); }

std::shared_ptr<const Texture> RenderTexture::read() {
  if (writer_) writer_(*pixels_);
  return pixels_;
}

RenderTexture* RenderTexture::owning(const Texture* pixels) {
  if (!pixels) return nullptr;
  const auto& textures = live();
  const auto it = std::find_if(textures.begin(), textures.end(),
                               [pixels](const RenderTexture* t) { return t->pixels_.get() == pixels; });
  return it == textures.end() ? nullptr : *it;
}

}  // namespace rs
