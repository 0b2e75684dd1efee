/*
 * Carries one fish from its spawn point to the left edge and turns a contact with the user's fish
 * into points. The kind set in the template picks speed, points and text once, at creation. Each
 * frame then moves the fish while the game in fishGameCtrl::Instance runs, and a contact passes
 * the points to that game's addCode.
 */
#include "activities/fishing/fishItem.h"

#include "activities/fishing/PictureSpace.h"
#include "activities/fishing/fishGameCtrl.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace {

struct FishValues {
  int type;
  float speed;
  int code;
  const char* text;
};

constexpr FishValues kValues[] = {
    {1, -250.0f, 30, "+30"},
    {2, -260.0f, 60, "+60"},
    {3, -280.0f, -45, "-45"},
};

// The big fish cannot be eaten: it stays and costs points again on every new contact.
constexpr int kBigFish = 3;
constexpr double kEatenFor = 2.0;
constexpr double kCodeShownFor = 1.0;

}  // namespace

const std::vector<rs::Operation<fishItem>>& fishItem::operations() {
  static const std::vector<rs::Operation<fishItem>> table = {
      {"hideFishCode", [](fishItem& f, const std::string&) { f.hideFishCode(); }},
  };
  return table;
}

// A kind without a row in the table keeps speed 0, 0 points and an empty text.
void fishItem::awake() {
  for (const auto& v : kValues) {
    if (v.type != fishType) continue;
    fishSpeed = v.speed;
    fishCode = v.code;
    fishCodeStr = v.text;
  }
}

void fishItem::update() {
  const fishGameCtrl* game = fishGameCtrl::Instance.get();
  float x = picturePosition(object()).x;
  if (game && game->gameStart) {
    // The step goes into the object and into x alike, so the edge test below sees the new place:
    // at -250 and a 0.02 s frame, x = 4 becomes -1 and the fish goes in this frame.
    const float step = fishSpeed * static_cast<float>(rs::Time::deltaTime());
    object().localPosition.x += step;
    x += step;
  }
  if (x < 0.0f) object().destroy();
}

void fishItem::onTriggerEnter(rs::SceneObject& other) {
  if (other.name() != kUserFishName) return;
  if (fishType != kBigFish) {
    if (auto* picture = object().findChild(kPictureChild)) picture->setActive(false);
    // An eaten fish is gone for the game: its trigger area must not score again while it waits to be removed.
    if (auto* area = object().getComponent<rs::Collider>()) area->enabled = false;
    object().destroy(kEatenFor);
  }
  if (auto* code = object().findChild(kCodeChild)) {
    code->setActive(true);
    if (auto* text = code->getComponent<rs::Text>()) text->text = fishCodeStr;
    // A big fish can be hit again while its text still shows; dropping the pending hide gives the
    // new contact its full second.
    cancelInvoke("hideFishCode");
    invoke("hideFishCode", kCodeShownFor);
  }
  if (auto* sound = object().getComponent<rs::AudioSource>()) sound->play();
  if (auto* game = fishGameCtrl::Instance.get()) game->addCode(fishCode);
}

void fishItem::hideFishCode() {
  if (auto* code = object().findChild(kCodeChild)) code->setActive(false);
}
