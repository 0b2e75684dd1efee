// One row of the race's result panel: a finished rider's rank, name, time and avatar.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace rs {
class Image;
class RawImage;
class Text;
}  // namespace rs

class endRankItem : public rs::Behaviour<endRankItem> {
 public:
  static constexpr const char* kTypeName = "endRankItem";
  static const std::vector<rs::Operation<endRankItem>>& operations();

  rs::ComponentRef<rs::Text> nickName;
  rs::ComponentRef<rs::Text> index;
  rs::ComponentRef<rs::Text> spendTime;
  rs::ComponentRef<rs::RawImage> avatar;
  /// The row's background.
  rs::ComponentRef<rs::Image> background;
  std::string socketId;
};
