// One entry of the free ride ranking: a rider's nickname, avatar, distance and place. Its distance grows a little
// every frame; a computer rider's entry shows it, the others show what their rider's updates bring.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

class PlayerRaceResult : public rs::Behaviour<PlayerRaceResult> {
 public:
  static constexpr const char* kTypeName = "PlayerRaceResult";
  static const std::vector<rs::Operation<PlayerRaceResult>>& operations();

  /// Height of one entry in the ranking column, canvas units; entry i sits i rows below the top.
  static constexpr float kRowHeight = 50.0f;
  /// Rows the ranking column shows; the entries below them are kept (and ranked) off the canvas.
  static constexpr int kRowsShown = 10;

  rs::ComponentRef<rs::Text> nickName;
  rs::ComponentRef<rs::Text> userDistance;
  rs::ComponentRef<rs::Text> index;
  rs::ComponentRef<rs::RawImage> avator;
  /// The entry's background.
  rs::ComponentRef<rs::Image> background;
  std::string socketId;
  /// Unit of the distances the rider reports: "0" kilometres, "1" miles.
  std::string watchType = "0";
  /// The ranking key: kilometres for a computer rider, the viewer's unit for every other.
  double distance = 0.0;
  bool isNpc = false;
  /// Distance added every frame, one of four; `baseSpeed` picks which (drawn when the entry first runs).
  std::array<double, 4> speed = {0.00012, 0.00025, 0.00021, 0.00027};
  int baseSpeed = 0;

  void start() override;
  void update() override;

  /// A broadcast entry {"socketId", "distance", ...} of this entry's rider: the distance in the viewer's unit.
  /// Throws when "distance" is missing or no number.
  void changePanelInfo(const nlohmann::json& data);
  /// When `id` is this entry's: it takes the HUD's distance text. Throws FormatError when that is no number.
  void changeMeInfo(const std::string& id);
  /// When `id` is this entry's: the entry removes itself.
  void distroyMyRankPanel(const std::string& id);
  /// The entry's button: shows its rider's camera.
  void showMe();
  /// Puts the entry in row `row` (0 the top) of the ranking column, showing `row` + 1 as its place.
  void placeAt(int row);
  /// Puts the entry in the row just below the shown ones, showing `place`: the user's own entry, wherever it ranks.
  void pinBelow(int place);

  /// What the entry shows of `value`: rounded to 2 decimals, ties to even, in its shortest form.
  static std::string shownDistance(double value);
  /// A distance of `entryUnit` ("0" km, "1" miles) in the viewer's unit `viewerUnit`.
  static double inViewerUnit(double value, const std::string& entryUnit, const std::string& viewerUnit);

 private:
  double shownValue_ = -1.0;  // what a computer rider's entry shows, rounded
  static constexpr int kPinnedRow = -2;
  void moveTo(int row, int place, glm::vec2 at);
  int row_ = -1;              // the row it was last placed in, or kPinnedRow
  int place_ = -1;            // the place it last showed
  std::optional<glm::vec2> placedAt_;  // where its widgets were last put
};
