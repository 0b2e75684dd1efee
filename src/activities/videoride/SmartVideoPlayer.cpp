/*
 * Plays the route film and lets its readiness start the ride. start passes the path from ConfigP
 * to setUp, which hooks the player's events, makes the helper textures and the overlay picture,
 * and asks the player to prepare. The rest happens in the callbacks: OnPrepareCompleted plays the
 * film, initialises the driver and hides the loading panel, while OnVideoError stops playback.
 * onDestroy unhooks what setUp hooked.
 */
#include "activities/videoride/SmartVideoPlayer.h"

#include "activities/videoride/ArCanvas.h"
#include "activities/videoride/ArInit.h"
#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "platform/core/Log.h"
#include "platform/ui/Camera.h"

namespace {

constexpr const char* kLoadingSky = "SKYBOX_VR_LoadingScreen";

}  // namespace

void SmartVideoPlayer::start() {
  if (rs::Camera* camera = rs::Camera::main()) {
    camera->clearFlags = rs::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
  }
  // ConfigP.localVideo must be filled before this runs, as it is read once; an empty path leaves
  // the loading sky showing and prepares nothing.
  const std::string path = ConfigP::localVideo;
  if (path.empty()) {
    rs::Log::error(kNoVideo);
    return;
  }
  setUp(path);
  if (rs::SceneObject* sky = rs::SceneObject::find(kLoadingSky)) sky->setActive(false);
}

void SmartVideoPlayer::setUp(const std::string& path) {
  rs::VideoPlayer* vp = videoPlayer.get();
  if (!vp) {
    rs::Log::error(kNoPlayer);
    return;
  }
  vp->playOnAwake = false;
  vp->source = rs::VideoSource::Url;
  // The path as it stands: one that starts with a slash gives four slashes, which the player reads as one.
  vp->url = "file:///" + path;
  // The handlers hold a component reference instead of `this`, so an event that arrives after this
  // component is gone finds nothing and does nothing.
  rs::ComponentRef<SmartVideoPlayer> self(this);
  errorHandler_ = vp->errorReceived.add([self](rs::VideoPlayer& p, const std::string& message) {
    if (SmartVideoPlayer* s = self.get()) s->OnVideoError(p, message);
  });
  preparedHandler_ = vp->prepareCompleted.add([self](rs::VideoPlayer& p) {
    if (SmartVideoPlayer* s = self.get()) s->OnPrepareCompleted(p);
  });
  seekHandler_ = vp->seekCompleted.add([self](rs::VideoPlayer& p) {
    if (SmartVideoPlayer* s = self.get()) s->OnSeekCompleted(p);
  });
  // Both helper textures take the render target's size, so the target has to be set before setUp
  // runs.
  if (vp->targetTexture) {
    const int width = vp->targetTexture->width();
    const int height = vp->targetTexture->height();
    lastFrameTexture = std::make_shared<rs::RenderTexture>(width, height);
    fallbackTexture = std::make_shared<rs::Texture>(width, height);
  } else {
    rs::Log::warning(kNoTarget);
  }
  // A picture assigned beforehand is kept; only a missing one is made.
  if (!displayImage) makeOverlay();
  // Comes last, so the handlers are in place before the player can report success or failure.
  vp->prepare();
}

// The canvas for the overlay picture: the ride HUD's when the ride is there, else the named one, else a new one.
rs::SceneObject& SmartVideoPlayer::overlayCanvas() const {
  if (ArInit::Instance && ArCanvas::Instance) return ArCanvas::Instance->object();
  // The name alone is not enough: an object called that without a canvas is passed over and a new
  // canvas is made.
  if (rs::SceneObject* named = rs::SceneObject::find(targetCanvasName); named && named->getComponent<rs::Canvas>())
    return *named;
  rs::SceneObject& made = rs::SceneObject::create("VideoOverlayCanvas");
  auto& canvas = made.addComponent<rs::Canvas>();
  canvas.renderMode = rs::CanvasRenderMode::ScreenSpace;
  canvas.referenceResolution = {1920.0f, 1080.0f};
  return made;
}

void SmartVideoPlayer::makeOverlay() {
  rs::SceneObject& image = rs::SceneObject::create("LastFrameImage", &overlayCanvas());
  auto& picture = image.addComponent<rs::RawImage>();
  // The anchors span the whole canvas with no extra size, so the picture covers it at any
  // resolution.
  picture.place({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  picture.color = {1.0f, 1.0f, 1.0f, 1.0f};
  // Present but not drawn, so the film below stays visible.
  picture.enabled = false;
  displayImage = &picture;
}

void SmartVideoPlayer::OnPrepareCompleted(rs::VideoPlayer& vp) {
  vp.play();
  // The ride begins here rather than in start, so the driver does not run before there is a film
  // to show. A driver that has already started is left alone.
  if (ArInit* driver = ArInit::Instance.get(); driver && !driver->GameIsStart) driver->Init();
  if (ArCanvas* hud = ArCanvas::Instance.get())
    if (rs::SceneObject* loading = hud->loadPanel.get()) loading->setActive(false);
  rs::Log::info(kPlaying);
}

void SmartVideoPlayer::OnSeekCompleted(rs::VideoPlayer& vp) {
  rs::Log::info("视频跳转完成，当前时间: " + formatDouble(vp.time()));
}

void SmartVideoPlayer::OnVideoError(rs::VideoPlayer& vp, const std::string& errorMsg) {
  rs::Log::error(kErrorPrefix + errorMsg);
  vp.stop();
  // Hides the overlay too, so no still picture remains over the stopped film.
  if (rs::RawImage* image = displayImage.get()) image->enabled = false;
}

void SmartVideoPlayer::onDestroy() {
  // The player is a separate component and may already be gone; if it is still there, it must not
  // keep handlers of a destroyed component.
  if (rs::VideoPlayer* vp = videoPlayer.get()) {
    vp->errorReceived.remove(errorHandler_);
    vp->prepareCompleted.remove(preparedHandler_);
    vp->seekCompleted.remove(seekHandler_);
  }
  lastFrameTexture.reset();
  fallbackTexture.reset();
}
