// The route film of the video ride: takes the file the host passed in, prepares it on the scene's video player, and
// starts the ride when the film plays.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/media/RenderTexture.h"
#include "platform/media/Texture.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Widgets.h"

class SmartVideoPlayer : public rs::Component {
 public:
  std::string_view typeName() const override { return "SmartVideoPlayer"; }

  static constexpr const char* kNoVideo = "ConfigP.localVideo 为空，无法播放视频！";
  static constexpr const char* kNoPlayer = "VideoPlayer 组件未赋值！";
  static constexpr const char* kNoTarget = "VideoPlayer 未设置 targetTexture！";
  static constexpr const char* kPlaying = "视频准备完成并开始播放";
  static constexpr const char* kErrorPrefix = "视频播放错误: ";

  rs::ComponentRef<rs::VideoPlayer> videoPlayer;
  rs::ComponentRef<rs::RawImage> displayImage;
  std::string targetCanvasName = "ArCanvas";
  std::shared_ptr<rs::RenderTexture> lastFrameTexture;
  std::shared_ptr<rs::Texture> fallbackTexture;

  /// Black behind the film, then the film of `ConfigP.localVideo` prepared (nothing when it is empty).
  void start() override;
  void onDestroy() override;

  void OnPrepareCompleted(rs::VideoPlayer& vp);
  void OnSeekCompleted(rs::VideoPlayer& vp);
  void OnVideoError(rs::VideoPlayer& vp, const std::string& errorMsg);

 private:
  void setUp(const std::string& path);
  void makeOverlay();
  rs::SceneObject& overlayCanvas() const;

  int preparedHandler_ = 0;
  int seekHandler_ = 0;
  int errorHandler_ = 0;
};
