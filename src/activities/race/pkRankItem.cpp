/*
 * Keeps one standings row in step with the race driver: it passes the button press on to the
 * driver, which it looks up at each call and skips when absent, and takes itself off the driver's
 * list when destroyed.
 */
#include "activities/race/pkRankItem.h"

#include "activities/race/pkInit.h"
#include "platform/ui/Widgets.h"

const std::vector<rs::Operation<pkRankItem>>& pkRankItem::operations() {
  static const std::vector<rs::Operation<pkRankItem>> table = {
      {"showMeCamera", [](pkRankItem& r, const std::string&) { r.showMeCamera(); }},
      {"destroyMyself", [](pkRankItem& r, const std::string& id) { r.destroyMyself(id); }},
  };
  return table;
}

void pkRankItem::onDestroy() {
  if (pkInit* race = pkInit::Instance.get()) race->forget(*this);
}

void pkRankItem::showMeCamera() {
  if (pkInit* race = pkInit::Instance.get()) race->showMe(socketId);
}

void pkRankItem::destroyMyself(const std::string& id) {
  if (id != socketId) return;
  removed_ = true;
  object().destroy();
}

void pkRankItem::showRank(int rank) {
  if (rank == shownRank) return;
  shownRank = rank;
  if (rs::Text* text = index.get()) text->text = std::to_string(rank);
  // Rank 1 sits at y = 0 and rank 3 at -80 * 2 = -160.
  if (auto* frame = object().getComponent<rs::Image>()) frame->rect.anchoredPosition.y = -kRowHeight * static_cast<float>(rank - 1);
}
