/*
 * Sizes the point list and overwrites single points within it.
 */
#include "platform/ui/LineRenderer.h"

#include <algorithm>

namespace rs {

// A count of -3 becomes 0; cast unclamped, it would be a huge size.
void LineRenderer::setPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(count, 0))); }

void LineRenderer::setPosition(int index, const glm::vec3& position) {
  if (index < 0 || index >= positionCount()) return;
  positions_[static_cast<std::size_t>(index)] = position;
}

}  // namespace rs
