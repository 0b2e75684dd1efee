// HTTP requests of a scene: form posts with a bearer token and picture downloads into textures.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/media/Texture.h"
#include "platform/net/HttpClient.h"

class webRequest : public rs::Behaviour<webRequest> {
 public:
  static constexpr const char* kTypeName = "webRequest";
  static const std::vector<rs::Operation<webRequest>>& operations();

  /// The scene's request component; it goes with its scene.
  static inline rs::InstanceRef<webRequest> instance;
  /// The live component, made on a new object "webRequest" of the active scene when there is none.
  static webRequest& Instance();

  /// Seconds a picture download waits before it starts.
  static constexpr double kTextureDelay = 0.8;
  /// Largest picture accepted, in bytes and in pixels per side.
  static constexpr std::size_t kMaxPictureBytes = 8u << 20;
  static constexpr int kMaxPictureSide = 4096;

  /// Options of every form post: a 10 s time-out, and no redirect followed (a redirect ends the post as failed).
  static rs::HttpOptions postOptions();
  /// The header that carries the user's token.
  static std::string bearerHeader(const std::string& token);

  using PostResult = std::function<void(const rs::HttpResponse&)>;
  using TextureResult = std::function<void(std::shared_ptr<const rs::Texture>)>;

  void onDestroy() override;

  /// Posts `lstformData` URL-encoded in insertion order with "Authorization: Bearer <token>" and a 10 s time-out,
  /// following no redirect; `actionResult` (may be empty) gets the request once it has ended, whatever the result.
  void Post(const std::string& serverURL, const rs::FormFields& lstformData, PostResult actionResult,
            const std::string& token);
  /// Waits 0.8 s, then downloads `url` (http or https only, following at most 3 redirects) and decodes it;
  /// `actionResult` runs only for status 200 with a picture. Failures are logged with the request's error text.
  void GetTexture(const std::string& url, TextureResult actionResult);

  /// Requests running or waiting on this component.
  std::size_t inFlight() const { return client_.inFlight(); }

 private:
  rs::Routine fetchTexture(std::string url, TextureResult actionResult);
  rs::HttpClient client_;
};
