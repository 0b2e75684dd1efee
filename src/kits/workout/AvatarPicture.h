// Avatar pictures of HUDs and lists: downloaded in the small size and shown in a raw image when they arrive.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace rs {
class RawImage;
struct Texture;
}  // namespace rs

class AvatarPicture {
 public:
  /// Appended to every avatar URL: asks the picture service for a small JPEG.
  static constexpr const char* kSizeSuffix = "?imageMogr2/format/jpg/quality/40";
  /// The data folder of the pictures the module ships (the computer riders').
  static constexpr const char* kShippedFolder = "Avatars/";

  using Delivery = std::function<void(std::shared_ptr<const rs::Texture>)>;
  /// Downloads the picture at a full URL and calls the delivery when one arrives (never on failure).
  /// Empty (the default) means `webRequest::GetTexture` of the scene; tests put a fake here.
  static inline std::function<void(const std::string& url, Delivery)> fetch;

  /// Requests `url` + the size suffix and, when a picture arrives, shows it in `target` (its source set to the
  /// requested URL). An empty picture leaves the image as it was; a target that is gone by then is logged.
  static void load(rs::RawImage* target, const std::string& url);
  /// Downloads the picture at the full `url` as it is (no size suffix) and hands it to `delivery` when one arrives,
  /// through `fetch` when set. A `url` in kShippedFolder ("Avatars/npc-01.png") names a picture shipped in the
  /// module's data folder: it is read from there at once, whatever query follows it.
  static void fetchPicture(const std::string& url, Delivery delivery);
  /// Whether `url` names a shipped picture rather than one to download.
  static bool isShipped(const std::string& url);

 private:
  static constexpr int kMaxShippedSide = 1024;
  static void loadShipped(const std::string& url, const Delivery& delivery);
};
