// The picture loader's handling of HTTP answers: any bytes as the answer of the picture service (status line,
// headers, body, picture), served on loopback to an avatar download of a HUD's raw image; through libcurl, the
// scene's request component and the decoder into the widget. An input may hold one answer per connection, split
// at LoopbackHttpServer::kAnswerSeparator, for redirects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bridge/webRequest.h"
#include "kits/workout/AvatarPicture.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"
#include "support/IsolatedModule.h"
#include "support/LoopbackHttpServer.h"
#include "support/NetworkPump.h"

namespace {

// Frames that cover the download's wait before it starts (0.8 s at 60 frames per second).
constexpr int kWaitFrames = 50;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::LoopbackHttpServer& http = fuzz::LoopbackHttpServer::shared();
  http.serve(fuzz::LoopbackHttpServer::answersIn(std::string_view(reinterpret_cast<const char*>(data), size)));
  fuzz::IsolatedModule module({.fetchAvatars = true});
  module->frame();
  auto& image = rs::SceneObject::create("headImage").addComponent<rs::RawImage>();
  AvatarPicture::load(&image, http.url("/avatars/rider.jpg"));
  fuzz::pumpUntil(*module, kWaitFrames, [] { return webRequest::Instance().inFlight() == 0; });
  const auto& texture = image.texture;
  // A picture in the widget is whole; anything else leaves the widget empty.
  if (texture && texture->rgba.size() != static_cast<std::size_t>(texture->width) *
                                              static_cast<std::size_t>(texture->height) * 4) {
    std::abort();
  }
  return 0;
}
