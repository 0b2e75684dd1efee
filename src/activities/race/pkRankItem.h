// One row of the race's live standings: a rider's name, rank, avatar and the checkpoint count the standings sort by.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace rs {
class RawImage;
class Text;
}  // namespace rs

class pkRankItem : public rs::Behaviour<pkRankItem> {
 public:
  static constexpr const char* kTypeName = "pkRankItem";
  static const std::vector<rs::Operation<pkRankItem>>& operations();

  rs::ComponentRef<rs::Text> nickName;
  rs::ComponentRef<rs::Text> index;
  rs::ComponentRef<rs::RawImage> avatar;
  std::string socketId;
  /// The rider's checkpoint count as the standings last copied it.
  int rankCrossed = 0;
  /// The rank shown, kept so that the text is written only when it changes.
  int shownRank = 0;

  /// Leaves the race driver's list of rows.
  void onDestroy() override;
  /// The row's button: a 5 s view from this rider.
  void showMeCamera();
  /// Removes the row when it is the row of `id`.
  void destroyMyself(const std::string& id);
  /// Height of a row in the list, canvas units.
  static constexpr float kRowHeight = 80.0f;

  /// Shows `rank` in `index` and places the row at that place of the list.
  void showRank(int rank);
  /// Whether the row is on its way out (it goes at the end of the frame).
  bool removed() const { return removed_; }

 private:
  bool removed_ = false;
};
