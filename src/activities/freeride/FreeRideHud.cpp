/*
 * Assembles the free ride HUD in code. The HUD component goes on the canvas first, because the
 * helpers write the widgets it works with into its fields and bind the buttons to its methods.
 * Whatever is created under UiPanel disappears with the live HUD, while the captions, dialogs and
 * panels are its siblings. The ranking containers and the entry template go back to the caller in
 * FreeRideHudParts, so that the scene can hand them to the code that fills the ranking.
 */
#include "activities/freeride/FreeRideHud.h"

#include <string>

#include "activities/freeride/BarrageInputCtrl.h"
#include "activities/freeride/BarrageItem.h"
#include "activities/freeride/FreeMotionUICtrl.h"
#include "activities/freeride/OnButtonPressed.h"
#include "activities/freeride/PlayerRaceResult.h"
#include "kits/plans/PlanPlayer.h"
#include "kits/workout/HudLayout.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Widgets.h"

namespace {

using rs::SceneObject;
using L = HudLayout;

constexpr float kCaptionSpeed = 240.0f;
// Shared by the entry's background, its button and the width of the ranking panel, so a change
// here resizes all three together.
constexpr glm::vec2 kRankEntrySize{400.0f, 46.0f};
// What the empty chat input says it is for.
constexpr const char* kChatHint = "说点什么吧…";

// Top right, right to left: exit, mute, view, connection.
void buildButtons(FreeMotionUICtrl& hud, SceneObject& ui) {
  const glm::vec2 size{100, 100};
  // Slots run leftwards from the corner: slot 0 lies at x -40, slot 1 at -160 and slot 3 at -400.
  // With buttons 100 wide, the step of 120 leaves a gap of 20.
  const auto at = [](int slot) { return glm::vec2{-40.0f - 120.0f * slot, -25.0f}; };
  L::button("showExitGame", ui, L::kTopRight, L::kTopRight, at(0), size, "exit", L::call(hud, &FreeMotionUICtrl::showExitGame));
  hud.muteBtn = L::muteButton(ui, at(1), size, hud.unMute, L::call(hud, &FreeMotionUICtrl::bgMusicMute));
  rs::Button& view = L::button("changeAngleBtn", ui, L::kTopRight, L::kTopRight, at(2), size, "view",
                               L::call(hud, &FreeMotionUICtrl::changeAngle));
  hud.changeAngleBtn = view.object();
  // The button starts with the hud.disble picture; the HUD's update changes it later through
  // bleStateBtn.
  hud.bleStateBtn = L::connectionButton(ui, at(3), size, hud.disble, L::call(hud, &FreeMotionUICtrl::connectToBle));
  // Held down, it turns the user's camera about its rider.
  SceneObject& turn = L::object("turnCamera", ui);
  L::widget<rs::Image>(turn, L::kBottomRight, L::kBottomRight, {-40, 40}, {140, 140}).sprite = "turn";
  L::text("label", turn, L::kBottomRight, L::kBottomRight, {-40, 40}, {140, 140}, 36, "视角");
  turn.addComponent<OnButtonPressed>();
}

// Left column: the rank text and, once the ride starts, every rider's entry, best first.
FreeRideHudParts buildRanking(FreeMotionUICtrl& hud, SceneObject& ui) {
  hud.racePlayerCount = &L::text("racePlayerCount", ui, L::kTopLeft, L::kTopLeft, {40, -170}, {300, 70}, 48, "1/1");
  const float height = PlayerRaceResult::kRowHeight * PlayerRaceResult::kRowsShown + 10.0f;
  // The width is 400 + 20, which leaves 10 on each side of an entry, since buildRankItem places
  // entries at x 10.
  SceneObject& group = L::panel("rankPanel", ui, L::kTopLeft, L::kTopLeft, {40, -240}, {kRankEntrySize.x + 20, height},
                                {0, 0, 0, 0});
  // Two levels are switched separately: the HUD holds the outer group, while the caller gets the
  // inner RankPanelParent, which starts hidden. Showing the inner one has no visible effect while
  // the outer one is hidden.
  hud.rankPanel = group;
  SceneObject& parent = L::stretched("RankPanelParent", group, L::shade());
  SceneObject& content = L::stretched("RankContent", parent);
  parent.setActive(false);
  FreeRideHudParts parts;
  parts.rankPanelParent = parent;
  parts.rankContent = content;
  return parts;
}

// Fills the root of one ranking entry. Background, button and PlayerRaceResult sit on the same
// object, so the whole row is the tap area and the click reaches the entry's own showMe. The
// children run left to right without overlap inside the 400 units: index 10 to 60, picture 64 to
// 104, name 114 to 294, distance 300 to 396.
void buildRankItem(SceneObject& root) {
  auto& background = L::widget<rs::Image>(root, L::kTopLeft, L::kTopLeft, {10, 0}, kRankEntrySize);
  background.sprite = "rankItem";
  auto& entry = root.addComponent<PlayerRaceResult>();
  L::widget<rs::Button>(root, L::kTopLeft, L::kTopLeft, {10, 0}, kRankEntrySize).onClick.push_back(
      L::call(entry, &PlayerRaceResult::showMe));
  entry.background = &background;
  entry.index = &L::text("index", root, L::kLeft, L::kLeft, {10, 0}, {50, 42}, 26);
  entry.avator = &L::widget<rs::RawImage>(L::object("avator", root), L::kLeft, L::kLeft, {64, 0}, {40, 40});
  entry.nickName = &L::text("nickName", root, L::kLeft, L::kLeft, {114, 0}, {180, 42}, 26);
  entry.userDistance = &L::text("userDistance", root, L::kLeft, L::kLeft, {300, 0}, {96, 42}, 26);
}

void buildMinimap(SceneObject& ui, glm::vec2 worldMin, glm::vec2 worldMax) {
  SceneObject& map = L::panel("Minimap", ui, L::kBottomLeft, L::kBottomLeft, {40, 40}, {260, 260}, L::shade());
  // The map picture, on which the viewer draws the routes, under the icons.
  SceneObject& texture = L::object("MapTexture", map);
  auto& picture = texture.addComponent<rs::Image>();
  // Anchored to all four sides with a size of -16, the picture is 16 smaller than the panel each
  // way: 260 becomes 244, a border of 8 all round.
  picture.place({0, 0}, {1, 1}, L::kCentre, {0, 0}, {-16, -16});
  picture.sprite = "map";
  // The icons are stretched over the picture and not over the panel, so icon positions and the
  // drawn routes share one rectangle.
  SceneObject& icons = L::stretched("Icons", texture);
  auto& minimap = map.addComponent<rs::Minimap>();
  minimap.icons = rs::ObjectRef(icons);
  minimap.worldMin = worldMin;
  minimap.worldMax = worldMax;
}

// Fills the root of one chat caption. Only the heights are fixed here, 60 for the text inside a
// band of 80; both widths are left at 0. The text is a child named "Text" and takes its font size
// from BarrageItem.
void buildCaption(SceneObject& root) {
  L::widget<rs::Panel>(root, L::kCentre, L::kCentre, {0, 0}, {0, 80}).color = L::shade();
  root.addComponent<BarrageItem>().speed = kCaptionSpeed;
  L::text("Text", root, L::kCentre, L::kCentre, {0, 0}, {0, 60}, BarrageItem::kFontSize);
}

void buildChat(FreeMotionUICtrl& hud, SceneObject& ui, SceneObject& canvas) {
  // The captions hang on the canvas and not on UiPanel, so hiding the live HUD does not hide them.
  SceneObject& captions = L::stretched("barrageParent", canvas);
  SceneObject& input = L::object("BarrageInput", ui);
  auto& field = L::widget<rs::InputField>(input, L::kBottom, L::kBottom, {0, 40}, {700, 90});
  field.placeholder = kChatHint;
  // The chat switch beside its input.
  rs::Button& toggle = L::button("dmBtn", ui, L::kBottom, L::kBottom, {420, 40}, {90, 90}, hud.dmOpenSprite,
                                 L::call(hud, &FreeMotionUICtrl::tagDmBtn), "弹幕");
  // The button's own image is kept, since the HUD swaps its sprite between dmOpenSprite and
  // dmCloseSprite.
  hud.dmBtn = toggle.object().getComponent<rs::Image>();
  auto& chat = input.addComponent<BarrageInputCtrl>();
  chat.item = rs::Template("BarrageItem", buildCaption);
  chat.parent = captions;
  // The field passes the submitted text, but OnSumbit takes no argument, so the lambda drops it.
  field.onSubmit.push_back([submit = L::call(chat, &BarrageInputCtrl::OnSumbit)](const std::string&) { submit(); });
}

// The ride runs from its start (its clock and start time) until the HUD's exit hides the live panel.
bool riding() {
  // Looked up through Instance because this is handed over as a plain function without a HUD
  // argument. With no HUD or no panel the answer is false. The panel test is needed besides
  // StartTime, because a start time that stays filled would otherwise keep the ride going after
  // the exit.
  const FreeMotionUICtrl* hud = FreeMotionUICtrl::Instance.get();
  const rs::SceneObject* live = hud ? hud->UiPanel.get() : nullptr;
  return live && live->activeSelf() && !hud->StartTime.empty();
}

}  // namespace

FreeRideHudParts buildFreeRideHud(glm::vec2 mapWorldMin, glm::vec2 mapWorldMax) {
  SceneObject& canvas = SceneObject::create("Canvas");
  canvas.addComponent<rs::Canvas>().renderMode = rs::CanvasRenderMode::ScreenSpace;
  FreeMotionUICtrl& hud = canvas.addComponent<FreeMotionUICtrl>();

  // The live HUD; the dialogs and panels stay beside it, so hiding it leaves them showing.
  SceneObject& ui = L::stretched("UiPanel", canvas);
  hud.UiPanel = ui;
  // Assigned into the existing member: hud.time, hud.playerSpeed and the other aliases are
  // references bound to the fields of hud.live, so they see the new widgets. The same holds for
  // exitDialog, record and notice below.
  hud.live = L::liveValues(ui, {"time", "secondTime", "playerSpeed", "Cadence"});
  buildButtons(hud, ui);
  FreeRideHudParts parts = buildRanking(hud, ui);
  buildMinimap(ui, mapWorldMin, mapWorldMax);
  buildChat(hud, ui, canvas);

  hud.exitDialog = L::exitDialog(canvas, L::call(hud, &FreeMotionUICtrl::hideExitGame), "exitRace",
                                 L::call(hud, &FreeMotionUICtrl::exitRace));
  hud.record = L::recordPanel(canvas, L::call(hud, &FreeMotionUICtrl::goBackToLobby),
                              {"recordAvatar", "recordNickName", "endKmhUnit", "endKmUnit", "goBackToLobby"});
  hud.notice = L::notice(canvas);
  // Comes after the record panel and the notice, because it is given both and they would still be
  // empty references earlier.
  PlanPlayer::attach(canvas, {hud.UiPanel, hud.notice, hud.record.panel}, riding).lapsInto(hud);
  parts.hud = &hud;
  parts.rankItem = rs::Template("RankItem", buildRankItem);
  return parts;
}
