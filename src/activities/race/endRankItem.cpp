#include "activities/race/endRankItem.h"

const std::vector<rs::Operation<endRankItem>>& endRankItem::operations() {
  static const std::vector<rs::Operation<endRankItem>> table = {};
  return table;
}
