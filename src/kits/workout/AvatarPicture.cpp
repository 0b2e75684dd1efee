#include "kits/workout/AvatarPicture.h"

#include <optional>

#include "bridge/webRequest.h"
#include "platform/core/Log.h"
#include "platform/core/TextAsset.h"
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
  if (isShipped(url)) {
    loadShipped(url, delivery);
    return;
  }
  webRequest::Instance().GetTexture(url, std::move(delivery));
}

// Only the pictures folder: a name that came from a peer never reads any other file of the data folder.
bool AvatarPicture::isShipped(const std::string& url) {
  return url.rfind(kShippedFolder, 0) == 0 && url.find("..") == std::string::npos;
}

void AvatarPicture::loadShipped(const std::string& url, const Delivery& delivery) {
  // The size suffix asks a picture service for a small copy; a shipped picture is small already.
  const std::string path = url.substr(0, url.find('?'));
  const std::optional<std::string> bytes = rs::TextAsset::load(path);
  if (!bytes) {
    rs::Log::error("头像图片不存在: " + path);
    return;
  }
  std::string error;
  std::optional<rs::Texture> picture = rs::Texture::decode(*bytes, &error, kMaxShippedSide);
  if (!picture) {
    rs::Log::error("头像图片无法读取: " + path + ": " + error);
    return;
  }
  if (delivery) delivery(std::make_shared<const rs::Texture>(std::move(*picture)));
}
