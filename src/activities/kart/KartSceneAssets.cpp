/*
 * Puts together the two scenes of the kart activity, the lobby and the race, and connects their
 * objects. The lobby generates its buttons from the number of characters and the rows of the track
 * table, and routes their clicks to the LobbyControll. The race creates sun, HUD, karts, cameras,
 * weapon boxes and sound first and the GameSceneManager last, because that one receives references
 * to several of them. Callbacks written here hold component references and test them, as they can
 * be called after the component is gone.
 */
#include "activities/kart/KartSceneAssets.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "activities/kart/AudioManager.h"
#include "activities/kart/CharacterMarker.h"
#include "activities/kart/GameSceneManager.h"
#include "activities/kart/GameUIManager.h"
#include "activities/kart/InitCamera.h"
#include "activities/kart/KartHud.h"
#include "activities/kart/KartModels.h"
#include "activities/kart/LobbyControll.h"
#include "activities/kart/PropCtrl.h"
#include "activities/kart/movePlayerProp.h"
#include "bridge/BridgeScenes.h"
#include "bridge/ConfigP.h"
#include "bridge/SceneData.h"
#include "kits/overlay/MusicManager.h"
#include "kits/scenekit/CameraFollow.h"
#include "kits/scenekit/CountdownText.h"
#include "kits/scenekit/Light.h"
#include "kits/scenekit/MeshFilter.h"
#include "kits/scenekit/MeshRenderer.h"
#include "kits/scenekit/RealtimeShadowDisplay.h"
#include "kits/scenekit/SpriteRenderer.h"
#include "kits/scenekit/SpriteShadow.h"
#include "kits/workout/HudLayout.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Watched.h"
#include "platform/ui/Widgets.h"

namespace {

using rs::SceneObject;
using L = HudLayout;
using Json = nlohmann::ordered_json;

// `direction` needs a length above zero and must not point straight up or down; otherwise the
// normalisation or the cross product with the up axis has no usable result. In the left-handed
// convention the object's +z ends up along it.
glm::quat lookingAlong(const glm::vec3& direction) { return glm::quatLookAtLH(glm::normalize(direction), {0, 1, 0}); }

// `buildEnvironment` looks this object up by name and replaces the angles with those of the chosen
// surroundings, so renaming it would leave the light as set here.
SceneObject& addSun() {
  SceneObject& sun = SceneObject::create("Directional Light");
  sun.addComponent<Light>();
  sun.setEulerAngles({50.0f, 30.0f, 0.0f});
  return sun;
}

/// A flat shadow picture under `character`, kept there by RealtimeShadowDisplay.
void addRealtimeShadow(const std::string& name, SceneObject& character) {
  SceneObject& shadow = SceneObject::create(name);
  // Lifted a little so the picture does not lie in the same plane as a ground at height 0. The
  // quad of 5 by 7 extends half a unit past the kart's 4 by 6 footprint on each side.
  shadow.localPosition = {0.0f, 0.02f, 0.0f};
  shadow.addComponent<MeshFilter>().mesh = std::make_shared<Mesh>(Mesh::quad("Shadow", {5.0f, 7.0f}));
  shadow.addComponent<MeshRenderer>();
  shadow.addComponent<RealtimeShadowDisplay>().character = character;
}

/// A drop shadow of `character` cast by `sun`, kept by SpriteShadow.
void addSpriteShadow(const std::string& name, SceneObject& character, SceneObject& sun) {
  SceneObject& shadow = SceneObject::create(name);
  shadow.localScale = {5.0f, 1.0f, 7.0f};
  shadow.addComponent<SpriteRenderer>().sprite = "shadow";
  auto& caster = shadow.addComponent<SpriteShadow>();
  caster.character = character;
  caster.sunLight = sun;
}

// Adds a dump entry for the state of the race. It holds a component reference, and once the
// manager is gone it writes no fields.
void watchRace(GameSceneManager& game) {
  rs::ComponentRef<GameSceneManager> ref(&game);
  game.object().addComponent<rs::Watched>().describe = [ref](Json& out) {
    const GameSceneManager* g = ref.get();
    if (!g) return;
    out["pathId"] = g->pathId;
    out["samples"] = g->smoothPointList.size();
    out["pathLen"] = std::round(g->pathLen * 1000.0) / 1000.0;
    out["gameIsStart"] = g->gameIsStart;
    out["gameIsEnd"] = g->gameIsEnd;
  };
}

void watchSounds(AudioManager& audio) {
  rs::ComponentRef<AudioManager> ref(&audio);
  audio.object().addComponent<rs::Watched>().describe = [ref](Json& out) {
    const AudioManager* a = ref.get();
    if (!a) return;
    out["clip"] = a->source.clip;
    out["loop"] = a->source.loop;
    out["playing"] = a->source.playing;
    // The log of started sounds goes out beside the source's present state, so a sound that has
    // already been replaced by another can still show up.
    Json played = Json::array();
    for (const auto& p : a->played)
      played.push_back({{"t", std::round(p.time * 1000.0) / 1000.0}, {"sound", nameOf(p.type)}});
    out["played"] = played;
  };
}

/// The intro camera looks back at the grid from ahead of it until the race starts; the race camera chases the
/// user's kart from then on.
void addCameras(SceneObject& userKart) {
  SceneObject& race = SceneObject::create("playerCamera");
  race.tag = "MainCamera";
  auto& follow = race.addComponent<CameraFollow>();
  follow.target = userKart;
  follow.distanceAway = 16.0f;
  follow.offset = {0.0f, 7.0f, 0.0f};
  // Both cameras carry the tag "MainCamera", so the race camera starts switched off to leave the
  // intro camera as the one active object with that tag.
  race.setActive(false);

  SceneObject& intro = SceneObject::create("initCamera");
  intro.tag = "MainCamera";
  // The grid stands at the route's first point, facing its second.
  const std::vector<glm::vec3> route = GameSceneManager::routeOf(ConfigP::propSceneIndex + 1);
  // Normalising the step between two identical points would divide by zero. With a route that
  // short or degenerate, the camera keeps its default position and rotation.
  if (route.size() >= 2 && glm::length(route[1] - route[0]) > 0.0f) {
    const glm::vec3 ahead = glm::normalize(route[1] - route[0]);
    // Example: with the grid at the origin and the second point at (0, 0, 50), the camera stands
    // at (0, 10, 30) and looks along (0, -8, -30), at a spot 2 above the grid.
    intro.localPosition = route[0] + ahead * 30.0f + glm::vec3(0.0f, 10.0f, 0.0f);
    intro.localRotation = lookingAlong(route[0] + glm::vec3(0.0f, 2.0f, 0.0f) - intro.localPosition);
  }
  // Given both cameras, so that it can hand over from one to the other.
  auto& camera = intro.addComponent<InitCamera>();
  camera.initCamera = intro;
  camera.playerCamera = race;
}

SceneObject& addCountdown(GameUIManager& hud) {
  // A child of the canvas and not of the race panel, so it can be shown while that panel is
  // hidden. Its initial text equals the first step.
  rs::Text& text = L::text("cutDownTextObj", hud.object(), L::kCentre, L::kCentre, {0, 150}, {900, 300}, 160, "3");
  // One a second over the display's four seconds.
  text.object().addComponent<CountdownText>().steps = {"3", "2", "1", "GO!"};
  text.object().setActive(false);
  return text.object();
}

void buildLobbyButtons(LobbyControll& lobby, SceneObject& canvas) {
  // The click handlers stay with the buttons, so they capture this reference and check it instead
  // of holding `lobby` itself.
  rs::ComponentRef<LobbyControll> ref(&lobby);
  // Bottom up, clear of one another: the start button (and the song list's tab beside it), the row of characters,
  // the column of tracks above the row's right end.
  SceneObject& players = L::panel("playerBtnFatherObj", canvas, L::kBottom, L::kBottom, {0, 240}, {1800, 150},
                                  L::shade());
  auto& marker = players.addComponent<CharacterMarker>();
  for (int i = 0; i < KartModels::kCharacters; ++i) {
    // Buttons are 140 wide at a pitch of 160, which leaves gaps of 20. The eleventh starts at 20 +
    // 1600 = 1620 and ends at 1760, inside the panel's 1800.
    rs::Button& button = L::button("player" + std::to_string(i), players, L::kLeft, L::kLeft,
                                   {20.0f + 160.0f * i, 0}, {140, 130}, "character" + std::to_string(i), [ref, i] {
                                     if (LobbyControll* l = ref.get()) l->InstantiateLobPly(i);
                                   });
    // Filled in loop order, so the index in the marker's list is the character number.
    marker.buttons.emplace_back(button.object());
  }

  const int trackCount = SceneData::Instance().GetDataRow();
  // 150 for each track plus 40 for the margins: three tracks give 490, and four reach the limit of
  // 640.
  const float height = std::min(640.0f, 40.0f + 150.0f * static_cast<float>(trackCount));
  // The character row ends at 240 + 150 = 390, so the column starts 30 above it.
  constexpr float kAboveCharacters = 420.0f;
  SceneObject& tracks = L::panel("btnFatherObj", canvas, L::kBottomRight, L::kBottomRight, {-40, kAboveCharacters},
                                 {420, height}, L::shade());
  lobby.btnFatherObj = tracks;
  for (int i = 0; i < trackCount; ++i) {
    // Both picture lists grow together, once per track, so one index selects a track's button and
    // its two pictures. The button starts with the unselected one.
    lobby.selectSceneSprites.push_back("sceneSelected" + std::to_string(i));
    lobby.unSelectSceneSprites.push_back("scene" + std::to_string(i));
    L::button("scene" + std::to_string(i), tracks, L::kTop, L::kTop, {0, -20.0f - 150.0f * i}, {380, 130},
              lobby.unSelectSceneSprites.back(), [ref, i] {
                if (LobbyControll* l = ref.get()) l->sceneBtnClick(i);
              });
  }
  L::button("goToGameScene", canvas, L::kBottomRight, L::kBottomRight, {-60, 90}, {320, 120}, "button",
            L::call(lobby, &LobbyControll::goToGameScene), "开始");
  L::button("goBackToApp", canvas, L::kTopLeft, L::kTopLeft, {40, -40}, {120, 120}, "back",
            L::call(lobby, &LobbyControll::goBackToApp));
}

}  // namespace

void buildPropLobbyScene() {
  addAppToScene();
  SceneObject& stage = SceneObject::create("BornPoint");
  addRealtimeShadow("BornPointShadow", stage);
  SceneObject& camera = SceneObject::create("lobbyCamera");
  camera.tag = "MainCamera";
  // The camera stands 7 from the stage on the -z side and looks along (0, -2.3, 7), about 18
  // degrees downward.
  camera.localPosition = {0.0f, 2.5f, -7.0f};
  // Looking at the stage from a little above, so the character stands clear of the button row below it.
  camera.localRotation = lookingAlong(glm::vec3(0.0f, 0.2f, 0.0f) - camera.localPosition);

  SceneObject& holder = SceneObject::create("LobbyControll");
  auto& lobby = holder.addComponent<LobbyControll>();
  // List positions match the numbers that the character buttons pass to `InstantiateLobPly`; both
  // run up to `kCharacters`.
  lobby.PlayerList = KartModels::stageCharacters();
  lobby.BornPoint = stage;
  SceneObject& canvas = SceneObject::create("Canvas");
  canvas.addComponent<rs::Canvas>().renderMode = rs::CanvasRenderMode::ScreenSpace;
  buildLobbyButtons(lobby, canvas);
}

void buildPropGameScene() {
  addAppToScene();
  // The overlay lives for the whole run; a race opened without the loading screen brings it up here.
  MusicManager::instance();
  // Created before the opponents because their sprite shadows take a reference to it.
  SceneObject& sun = addSun();
  GameUIManager& hud = buildKartHud();
  SceneObject& countdown = addCountdown(hud);

  SceneObject& user = KartModels::kart("PlayerCar", 0.0f);
  // Karts are created switched off, the opponents below as well, and are handed to the manager in
  // that state.
  user.setActive(false);
  addRealtimeShadow("PlayerCarShadow", user);
  std::vector<rs::ObjectRef> opponents;
  // Four opponents, numbered from 1 in their names but from 0 in the list: "OpponentCar1" is entry
  // 0. They get the shadow cast by the sun, while the user's kart gets the flat one.
  for (int i = 1; i <= 4; ++i) {
    SceneObject& kart = KartModels::kart("OpponentCar" + std::to_string(i), 0.0f);
    kart.setActive(false);
    addSpriteShadow("OpponentCarShadow" + std::to_string(i), kart, sun);
    opponents.emplace_back(kart);
  }
  addCameras(user);

  SceneObject::create("PropCtrl").addComponent<PropCtrl>().propList = KartModels::boxes();
  auto& audio = SceneObject::create("AudioManager").addComponent<AudioManager>();
  audio.musicList = KartModels::soundClips();
  watchSounds(audio);
  SceneObject::create("movePlayerProp").addComponent<movePlayerProp>();

  // Collects what the manager works with, so whatever is referred to here has to exist by now. The
  // opponents are moved in, and the whole bundle is then moved into the component, so neither
  // `opponents` nor `parts` may be used afterwards.
  GameSceneManager::SceneParts parts;
  parts.characterList = KartModels::characters();
  parts.playerCarTrans = user;
  parts.opponentCarTrans = std::move(opponents);
  parts.cutDownTextObj = countdown;
  auto& game = SceneObject::create("GameSceneManager").addComponent<GameSceneManager>(std::move(parts));
  watchRace(game);
}
