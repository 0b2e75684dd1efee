/*
 * Builds the fishing game's scene in code and enters it in the scene catalogue. The registration
 * routes the machine's readings to the running game and gives the catalogue a builder. That
 * builder creates the controller first, and the helpers then fill in its references to the spawn
 * points, bubble parents, user's fish, texts and end panel. Fish and bubbles are not placed here:
 * the controller instantiates them during play from the templates it receives. The watched
 * descriptions read the game's state through component references that may turn out null.
 */
#include "activities/fishing/FishingScenes.h"

#include <cmath>

#include "activities/fishing/fishGameCtrl.h"
#include "activities/fishing/fishItem.h"
#include "activities/fishing/waterPItem.h"
#include "bridge/AppToScene.h"
#include "bridge/BridgeScenes.h"
#include "bridge/SceneCatalogue.h"
#include "kits/workout/HudLayout.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Watched.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace {

using Json = nlohmann::ordered_json;

// The underwater picture, in game units: x from 0 (left) to 1335, y from 0 (bottom) up; bubbles leave above 700.
constexpr float kPictureHeight = 750.0f;
constexpr float kSpawnX = 1300.0f;
// Spawn points from top to bottom; the user's fish moves between the first and the last.
constexpr float kPointHeights[] = {600.0f, 450.0f, 300.0f, 150.0f};
constexpr float kUserFishX = 300.0f;
// Midway between the outer spawn points: (600 + 150) / 2 = 375.
constexpr float kUserFishStartY = 375.0f;
// Depth of both kinds of fish collider. Spawn points and the user's fish lie at z 0, so x and y
// decide whether two fish overlap.
constexpr float kDepth = 10.0f;

struct FishLook {
  const char* name;
  int fishType;
  const char* sprite;
  glm::vec2 size;
  const char* clip;
};

// The order matters: fishGameCtrl picks templates by index, 0 for the small fish, 1 for the top
// fish and 2 for the big one. The fishType stored in each row is one higher than its index.
const FishLook kFishLooks[] = {
    {"smallFish", 1, "smallFish", {90.0f, 50.0f}, "eatFish"},
    {"topFish", 2, "topFish", {100.0f, 50.0f}, "eatFish"},
    {"bigFish", 3, "bigFish", {220.0f, 120.0f}, "hurtFish"},
};

// Keeps three decimals, so 1.23456 is reported as 1.235.
double rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

// Assembles one fish on the template's root. The collider takes the size of the picture, so
// changing a look's size changes what the fish touches as well as how it appears.
void buildFish(rs::SceneObject& root, const FishLook& look) {
  auto& item = root.addComponent<fishItem>(look.fishType);
  root.addComponent<rs::Rigidbody>().isKinematic = true;
  root.addComponent<rs::Collider>().box({look.size.x, look.size.y, kDepth}).trigger();
  root.addComponent<rs::AudioSource>().clip = look.clip;
  auto& picture = rs::SceneObject::create(fishItem::kPictureChild, &root).addComponent<rs::Image>();
  picture.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, look.size);
  picture.sprite = look.sprite;
  rs::SceneObject& codeObject = rs::SceneObject::create(fishItem::kCodeChild, &root);
  codeObject.localPosition = {0.0f, look.size.y, 0.0f};
  auto& code = codeObject.addComponent<rs::Text>();
  code.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, look.size.y}, {120, 50});
  codeObject.setActive(false);
  // The description holds a reference instead of a bare pointer and checks it on each call, so it
  // writes nothing once the component is gone.
  rs::ComponentRef<fishItem> fish(&item);
  root.addComponent<rs::Watched>().describe = [fish](Json& out) {
    if (auto* f = fish.get()) {
      out["fishType"] = f->fishType;
      out["fishCode"] = f->fishCode;
    }
  };
}

void buildBubble(rs::SceneObject& root) {
  auto& bubble = root.addComponent<waterPItem>();
  auto& picture = root.addComponent<rs::Image>();
  picture.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {24, 24});
  picture.sprite = "bubble";
  rs::ComponentRef<waterPItem> ref(&bubble);
  root.addComponent<rs::Watched>().describe = [ref](Json& out) {
    if (auto* b = ref.get()) {
      out["movexValue"] = rounded(b->movexValue);
      out["moveyValue"] = rounded(b->moveyValue);
    }
  };
}

void watchGame(fishGameCtrl& ctrl) {
  rs::ComponentRef<fishGameCtrl> ref(&ctrl);
  ctrl.object().addComponent<rs::Watched>().describe = [ref](Json& out) {
    auto* game = ref.get();
    if (!game) return;
    out["currentCode"] = game->currentCode;
    out["spendTime"] = rounded(game->spendTime);
    out["gameStart"] = game->gameStart;
    out["isRowing"] = game->isRowing;
    out["veryFastRow"] = game->veryFastRow;
    out["isFastRow"] = game->isFastRow;
    out["equalTimeflag"] = rounded(game->equalTimeflag);
  };
}

/// The flat underwater picture: spawn points, bubble parents and the user's fish, placed in game units.
void buildUnderwater(fishGameCtrl& ctrl) {
  rs::SceneObject& water = rs::SceneObject::create("underwater");
  auto& canvas = water.addComponent<rs::Canvas>();
  canvas.renderMode = rs::CanvasRenderMode::WorldSpace;
  canvas.referenceResolution = {fishGameCtrl::kPictureWidth, kPictureHeight};
  auto& background = rs::SceneObject::create("background", &water).addComponent<rs::Image>();
  background.place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  background.sprite = "underwater";

  // The index carries meaning in fishGameCtrl: points 0 and 3 limit the user's fish, 1 and 2 steer
  // its rhythm band, and each kind of fish spawns at fixed indices. Reordering the heights would
  // break all of these.
  for (std::size_t i = 0; i < std::size(kPointHeights); ++i) {
    rs::SceneObject& point = rs::SceneObject::create("fishPorint" + std::to_string(i), &water);
    point.localPosition = {kSpawnX, kPointHeights[i], 0.0f};
    ctrl.fishPorint.emplace_back(point);
  }
  // Two parents, because spawnBubbles asks for one bubble under index 0 and one under index 1.
  for (int i = 0; i < 2; ++i)
    ctrl.waterPosition.emplace_back(rs::SceneObject::create("waterPosition" + std::to_string(i), &water));

  rs::SceneObject& me = rs::SceneObject::create(fishItem::kUserFishName, &water);
  me.localPosition = {kUserFishX, kUserFishStartY, 0.0f};
  me.addComponent<rs::Collider>().box({120.0f, 70.0f, kDepth}).trigger();
  auto& picture = me.addComponent<rs::Image>();
  picture.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 70});
  picture.sprite = "fishMe";
  me.addComponent<rs::Watched>();
  // Without this reference moveMeFish returns early and the fish stays where it is.
  ctrl.meFish = me;
}

/// The score, the clock and the end panel with its two buttons.
void buildHud(fishGameCtrl& ctrl) {
  using L = HudLayout;
  rs::SceneObject& hud = rs::SceneObject::create("Canvas");
  hud.addComponent<rs::Canvas>().place({0, 0}, {1, 1}, L::kCentre, {0, 0}, {0, 0});
  ctrl.currentCodeUI = &L::text("currentCodeUI", hud, L::kTopLeft, L::kTopLeft, {60, -60}, {300, 80}, 48, "0");
  // Stands until showRemaining writes the first remaining time.
  ctrl.gameTimeText = &L::text("gameTimeText", hud, L::kTopRight, L::kTopRight, {-60, -60}, {300, 80}, 48, "04:00");

  rs::SceneObject& panel = L::panel("gameEndPanel", hud, L::kCentre, L::kCentre, {0, 0}, {900, 600}, {1, 1, 1, 1});
  ctrl.gameEndCode = &L::text("gameEndCode", panel, L::kCentre, L::kCentre, {0, 100}, {300, 80}, 64, "0");
  L::button("gameAgain", panel, L::kCentre, L::kCentre, {-200, -150}, {280, 100}, "gameAgain",
            L::call(ctrl, &fishGameCtrl::gameAgain));
  L::button("goBackToLobby", panel, L::kCentre, L::kCentre, {200, -150}, {280, 100}, "goBackToLobby",
            L::call(ctrl, &fishGameCtrl::goBackToLobby));
  // Hidden until update() finds the game time used up and activates it.
  panel.setActive(false);
  ctrl.gameEndPanel = panel;
}

void buildTemplates(fishGameCtrl& ctrl) {
  for (const auto& look : kFishLooks)
    ctrl.fishList.emplace_back(look.name, [look](rs::SceneObject& root) { buildFish(root, look); });
  ctrl.waterP = rs::Template("waterP", buildBubble);
}

// The controller's start() spawns a small fish straight away, so the spawn points and templates
// have to be in place before it runs; otherwise instantiationFish only logs an error.
void buildBoat5() {
  addAppToScene();
  auto& ctrl = rs::SceneObject::create("fishGameCtrl").addComponent<fishGameCtrl>();
  watchGame(ctrl);
  buildUnderwater(ctrl);
  buildHud(ctrl);
  buildTemplates(ctrl);
}

}  // namespace

void registerFishingScenes() {
  constexpr const char* kReadings = "fishGameCtrl.obtainDataByApp";
  // The handler looks the game up for each reading, so one that arrives while no game exists is
  // dropped.
  AppToScene::setHandler(kReadings, [](const std::string& data) {
    if (auto* game = fishGameCtrl::Instance.get()) game->obtainDataByApp(data);
  });
  SceneRow row;
  row.scene = "boat5";
  row.activity = "fishing";
  row.numbers = {{"1", {}}};
  row.device = SceneDevice::Rowing;
  row.readings = kReadings;
  // The game ends by its own clock: the machine's stop changes nothing.
  row.stop = "";
  row.build = buildBoat5;
  SceneCatalogue::add(std::move(row));
}
