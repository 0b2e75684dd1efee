/*
 * Sends form posts and fetches pictures for a scene through one HTTP client owned by the
 * component. Posts go to the client at once and hand back whatever response comes; pictures pass
 * through a routine that waits, downloads and decodes before the caller gets a texture. Destroying
 * the component cancels what the client still runs.
 */
#include "bridge/webRequest.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace {

constexpr double kPostTimeout = 10.0;
// Pictures may move; a form with the user's data goes only where it was sent.
constexpr long kMaxPictureRedirects = 3;
constexpr long kMaxPostRedirects = 0;

}  // namespace

const std::vector<rs::Operation<webRequest>>& webRequest::operations() {
  static const std::vector<rs::Operation<webRequest>> table;
  return table;
}

webRequest& webRequest::Instance() {
  if (instance) return *instance;
  rs::SceneObject& holder = rs::SceneObject::create("webRequest");
  // Published before the return, which dereferences instance, and so that later calls find this
  // component.
  instance.publish(&holder.addComponent<webRequest>());
  return *instance;
}

void webRequest::onDestroy() {
  // Requests still running end with the scene, without their callbacks.
  client_.cancelAll();
}

rs::HttpOptions webRequest::postOptions() {
  rs::HttpOptions options;
  options.timeoutSeconds = kPostTimeout;
  options.maxRedirects = kMaxPostRedirects;
  return options;
}

std::string webRequest::bearerHeader(const std::string& token) { return "Authorization: Bearer " + token; }

void webRequest::Post(const std::string& serverURL, const rs::FormFields& lstformData, PostResult actionResult,
                      const std::string& token) {
  client_.post(serverURL, lstformData, {bearerHeader(token)}, postOptions(),
               [result = std::move(actionResult)](const rs::HttpResponse& response) {
                 if (result) result(response);
               });
}

void webRequest::GetTexture(const std::string& url, TextureResult actionResult) {
  startRoutine(fetchTexture(url, std::move(actionResult)));
}

// Both parameters are taken by value because the routine suspends at its first wait, and
// references could dangle once GetTexture has returned.
rs::Routine webRequest::fetchTexture(std::string url, TextureResult actionResult) {
  co_await rs::waitSeconds(kTextureDelay);
  rs::HttpOptions options;
  options.maxRedirects = kMaxPictureRedirects;
  options.maxBodyBytes = kMaxPictureBytes;
  client_.get(url, options, [result = std::move(actionResult)](const rs::HttpResponse& response) {
    if (!response.succeeded()) {
      rs::Log::error(response.error.empty() ? "HTTP/1.1 " + std::to_string(response.status) : response.error);
      return;
    }
    // A successful response with another status, such as 204, ends here with neither a log line
    // nor a callback.
    if (response.status != 200) return;
    std::string error;
    auto texture = rs::Texture::decode(response.body, &error, kMaxPictureSide);
    if (!texture) {
      rs::Log::error("picture refused: " + error);
      return;
    }
    if (result) result(std::make_shared<const rs::Texture>(std::move(*texture)));
  });
}
