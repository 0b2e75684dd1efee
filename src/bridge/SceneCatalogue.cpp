/*
 * Keeps the scene rows and the two default handlers in a single static catalogue. add fills it,
 * the lookups walk it from front to back, and the handler queries fall back on the defaults for a
 * scene without a row or with a nullopt handler. Pointers from find, forNumber and number point
 * into the row list, so a later add or clear can leave them dangling.
 */
#include "bridge/SceneCatalogue.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace {

struct Catalogue {
  std::vector<SceneRow> rows;
  std::string defaultReadings;
  std::string defaultStop;
};

Catalogue& catalogue() {
  static Catalogue c;
  return c;
}

// A number held by the row's own scene does not count as taken, so a scene can be added again with
// the same numbers.
bool numberTaken(const std::string& number, const std::string& byOtherThan) {
  const SceneRow* row = SceneCatalogue::forNumber(number);
  return row && row->scene != byOtherThan;
}

// An empty handler is a choice of its own and is returned as it is; only nullopt takes the
// fallback.
std::string routed(const std::optional<std::string>& handler, const std::string& fallback) {
  return handler ? *handler : fallback;
}

}  // namespace

void SceneCatalogue::add(SceneRow row) {
  std::erase_if(row.numbers, [&](const SceneNumber& n) {
    if (!numberTaken(n.number, row.scene)) return false;
    rs::Log::error("scene number " + n.number + " already opens another scene; not for " + row.scene);
    return true;
  });
  // Must come before the row is moved into the list, since the move may leave its name and builder
  // empty.
  if (row.build) rs::SceneManager::registerScene(row.scene, row.build);
  auto& rows = catalogue().rows;
  auto same = std::find_if(rows.begin(), rows.end(), [&](const SceneRow& r) { return r.scene == row.scene; });
  if (same != rows.end()) {
    *same = std::move(row);
    return;
  }
  rows.push_back(std::move(row));
}

const SceneRow* SceneCatalogue::find(const std::string& scene) {
  for (const auto& row : catalogue().rows)
    if (row.scene == scene) return &row;
  return nullptr;
}

// add keeps a number from belonging to two scenes, so the first match settles the scene.
const SceneRow* SceneCatalogue::forNumber(const std::string& number) {
  for (const auto& row : catalogue().rows)
    for (const auto& n : row.numbers)
      if (n.number == number) return &row;
  return nullptr;
}

const SceneNumber* SceneCatalogue::number(const std::string& number) {
  for (const auto& row : catalogue().rows)
    for (const auto& n : row.numbers)
      if (n.number == number) return &n;
  return nullptr;
}

const std::vector<SceneRow>& SceneCatalogue::rows() { return catalogue().rows; }

void SceneCatalogue::setDefaultRouting(std::string readings, std::string stop) {
  catalogue().defaultReadings = std::move(readings);
  catalogue().defaultStop = std::move(stop);
}

std::string SceneCatalogue::readingsHandler(const std::string& scene) {
  const SceneRow* row = find(scene);
  return row ? routed(row->readings, catalogue().defaultReadings) : catalogue().defaultReadings;
}

std::string SceneCatalogue::stopHandler(const std::string& scene) {
  const SceneRow* row = find(scene);
  return row ? routed(row->stop, catalogue().defaultStop) : catalogue().defaultStop;
}

bool SceneCatalogue::isRowing(const std::string& scene) {
  const SceneRow* row = find(scene);
  return row && row->rowing();
}

void SceneCatalogue::clear() { catalogue() = {}; }
