#include "kits/workout/AvatarPicture.h"

#include "bridge/webRequest.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Texture.h"
#include "platform/ui/Widgets.h"

void AvatarPicture::load(rs::RawImage* target, const std::string& url) {
  const std::string full = url + kSizeSuffix;
  rs::ComponentRef<rs::RawImage> ref(target);
  fetchPicture(full, [ref, full](std::shared_ptr<const rs::Texture> picture) {
    if (!picture || picture->width == 0 || picture->height == 0) return;
    rs::RawImage* image = ref.get();
    if (!image) {
      rs::Log::error("显示头像失败: the picture's widget is gone (" + full + ")");
      return;
    }
    image->texture = std::move(picture);
    image->source = full;
  });
}

void AvatarPicture::fetchPicture(const std::string& url, Delivery delivery) {
  if (fetch) {
    fetch(url, std::move(delivery));
    return;
  }
  webRequest::Instance().GetTexture(url, std::move(delivery));
}
