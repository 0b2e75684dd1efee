/*
 * Turns the gradient under the rider into a machine level on each update and sends it through the
 * overlay. The checks come first: without slope mode, a settable overlay or a gradient, or while a
 * plan plays, the update ends with nothing changed. The user's own choices become bias_, an offset
 * kept for later road levels.
 */
#include "kits/plans/SlopeResistance.h"

#include <algorithm>
#include <cstdlib>

#include "bridge/AppToScene.h"
#include "kits/overlay/MusicManager.h"
#include "kits/plans/PlanPlayer.h"
#include "kits/plans/RiderResistance.h"
#include "platform/core/Time.h"

const std::vector<rs::Operation<SlopeResistance>>& SlopeResistance::operations() {
  static const std::vector<rs::Operation<SlopeResistance>> table = {};
  return table;
}

SlopeResistance& SlopeResistance::attach(rs::SceneObject& holder, std::function<std::optional<double>()> gradient) {
  SlopeResistance& slope = holder.addComponent<SlopeResistance>();
  slope.gradient_ = std::move(gradient);
  return slope;
}

void SlopeResistance::update() {
  if (!RiderResistance::slope || !gradient_) return;
  MusicManager* overlay = MusicManager::Instance.get();
  if (!overlay || !overlay->levelSettable) return;
  if (PlanPlayer::Instance && PlanPlayer::Instance->playing()) return;
  const std::optional<double> gradient = gradient_();
  if (!gradient) return;
  const int road = RiderResistance::slope->levelFor(*gradient);
  if (!started_) {
    started_ = true;
    userChoicesSeen_ = overlay->userLevelChoices;
  } else if (overlay->userLevelChoices != userChoicesSeen_) {
    // The user's level shifts the road's levels from here on by its difference from the last one asked for.
    userChoicesSeen_ = overlay->userLevelChoices;
    // With a road level of 8 last sent and 11 chosen by the user, bias_ becomes 3; a road level of
    // 10 then gives 13 before clamping.
    bias_ = overlay->userLevel - lastLevel_;
    lastSent_ = overlay->userLevel;
    lastSentAt_ = rs::Time::time();
    return;
  }
  const int level = std::clamp(road + bias_, 0, AppToScene::kMaxDrag);
  const double now = rs::Time::time();
  // The first level goes out at once, since lastSent_ starts negative. The 1e-9 keeps rounding
  // from delaying a level due at exactly kEvery.
  if (lastSent_ >= 0 && (now - lastSentAt_ + 1e-9 < kEvery || std::abs(level - lastSent_) < 1)) return;
  overlay->sendChosenLevel(level);
  lastSent_ = level;
  lastLevel_ = road;
  lastSentAt_ = now;
}
