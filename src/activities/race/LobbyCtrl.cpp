/*
 * Runs the room picker from button presses and from messages that arrive by operation name.
 * Starting it connects the race socket; after that, player counts received as JSON are stored per
 * room, colour the room labels and decide whether a pressed room opens. The race messages do not
 * keep a state of their own: they switch panels on and off, so what shows is the sum of the
 * messages so far. Tips and countdown figures are taken away again by routines that wait first.
 */
#include "activities/race/LobbyCtrl.h"

#include <glm/glm.hpp>

#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "kits/overlay/MusicManager.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/rooms/RoomFields.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr glm::vec4 kFullColour{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kSmoothColour{0.0f, 1.0f, 0.0f, 1.0f};
// The sign-up colour after signing up, as given: components above 1 saturate when drawn, so the button shows at full
// brightness and half opacity.
constexpr glm::vec4 kSignedUpColour{138.0f, 137.0f, 6.0f, 0.5f};

void setActive(const rs::ObjectRef& object, bool active) {
  if (rs::SceneObject* o = object.get()) o->setActive(active);
}

// Gives null when the object, the child or its text component is absent, so callers test one
// pointer. The child names passed in have to match those given when the scene is built.
rs::Text* textUnder(const rs::ObjectRef& object, const char* child) {
  rs::SceneObject* o = object.get();
  rs::SceneObject* c = o ? o->findChild(child) : nullptr;
  return c ? c->getComponent<rs::Text>() : nullptr;
}

nlohmann::json parsed(const std::string& text) { return nlohmann::json::parse(text); }

}  // namespace

const std::vector<rs::Operation<LobbyCtrl>>& LobbyCtrl::operations() {
  static const std::vector<rs::Operation<LobbyCtrl>> table = {
      {"JoinHome", [](LobbyCtrl& c, const std::string& i) { c.JoinHome(parseInt(i)); }},
      {"goToFreeMotion", [](LobbyCtrl& c, const std::string&) { c.goToFreeMotion(); }},
      {"goToAPP", [](LobbyCtrl& c, const std::string&) { c.goToAPP(); }},
      {"eventRegistration", [](LobbyCtrl& c, const std::string&) { c.eventRegistration(); }},
      {"changeRegistBtnStatuse", [](LobbyCtrl& c, const std::string& s) { c.changeRegistBtnStatuse(s); }},
      {"raceRoomIsClose", [](LobbyCtrl& c, const std::string&) { c.raceRoomIsClose(); }},
      {"raceRoomIsReady", [](LobbyCtrl& c, const std::string&) { c.raceRoomIsReady(); }},
      {"changeLobbyTips", [](LobbyCtrl& c, const std::string& d) { c.changeLobbyTips(parsed(d)); }},
      {"changeLobbyRaceInfo", [](LobbyCtrl& c, const std::string& d) { c.changeLobbyRaceInfo(parsed(d)); }},
      {"changeRaceBtnStatuse", [](LobbyCtrl& c, const std::string& d) { c.changeRaceBtnStatuse(parsed(d)); }},
      {"instantiateCutText", [](LobbyCtrl& c, const std::string& d) { c.instantiateCutText(parsed(d)); }},
  };
  return table;
}

void LobbyCtrl::awake() { Instance.publish(this); }

void LobbyCtrl::start() {
  RaceSocketCtrl::instance().ConnectSocket();
  RaceConfig::roomName = "Lobby";
  if (MusicManager* music = MusicManager::Instance.get()) music->setArrowActive(false);
}

// The count tested is the one last stored by changeLobbyTips, and it starts at 0, so a room
// without a reported count opens. The limit itself still gets in: 80 players open the free ride,
// 81 bring up the tip. A number outside 1 to 4 has no count and leaves before RaceConfig is
// touched.
void LobbyCtrl::JoinHome(int i) {
  const int* players = roomPlayers(i);
  if (!players) return;
  RaceConfig::roomName = "room" + std::to_string(i);
  if (*players > kCrowdedAbove) {
    startRoutine(showTip(kCrowdedTip));
    return;
  }
  goToFreeMotion();
}

void LobbyCtrl::goToFreeMotion() { rs::SceneManager::loadScene("AppLoading"); }

void LobbyCtrl::goToAPP() {
  RaceSocketCtrl::instance().socketIO.close();
  startRoutine(leaveAfterClosing());
}

void LobbyCtrl::eventRegistration() { RaceSocketCtrl::instance().send(RoomPayloads::enteredTheCompetition()); }

// Colour, text and disabling are applied separately, so a button that lacks one of these
// components still gets the others.
void LobbyCtrl::changeRegistBtnStatuse(const std::string& s) {
  rs::SceneObject* button = ApplySignupBtn.get();
  if (!button) return;
  if (auto* control = button->getComponent<rs::Button>()) control->interactable = false;
  if (auto* image = button->getComponent<rs::Image>()) image->color = kSignedUpColour;
  if (rs::Text* text = textUnder(ApplySignupBtn, "Text")) text->text = s;
}

void LobbyCtrl::raceRoomIsClose() {
  setActive(RegularTimePanel, false);
  setActive(BeginRace, false);
  setActive(WatchRace, true);
}

void LobbyCtrl::raceRoomIsReady() { setActive(CutDownPanel, false); }

// The loop stays within 1 to 4, the range for which roomPlayers and roomEntry give a pointer,
// hence no null test. The label turns earlier than the door closes: 50 players read as smooth, 51
// as full, yet JoinHome lets users in up to 80.
void LobbyCtrl::changeLobbyTips(const nlohmann::json& data) {
  for (int i = 1; i <= 4; ++i) {
    const int count = RoomFields::integer(data, "room" + std::to_string(i));
    *roomPlayers(i) = count;
    if (rs::Text* label = textUnder(*roomEntry(i), "Tips")) {
      label->text = count > kFullAbove ? kFullLabel : kSmoothLabel;
      label->color = count > kFullAbove ? kFullColour : kSmoothColour;
    }
  }
}

void LobbyCtrl::changeLobbyRaceInfo(const nlohmann::json& data) { raceInfoText = RoomFields::text(data, "raceInfoText"); }

// Two of the four combinations act. Not opened but started means the race is closed to entrants
// and can be watched; opened but not started hides the timetable and shows BeginRace or WatchRace
// by the apply flag. With both flags set or neither, the panels stay as they are.
void LobbyCtrl::changeRaceBtnStatuse(const nlohmann::json& data) {
  const bool opened = RoomFields::flag(data, "roomOpend");
  const bool started = RoomFields::flag(data, "gameIsStart");
  if (!opened && started) {
    raceRoomIsClose();
    return;
  }
  if (!opened || started) return;
  const bool apply = RoomFields::flag(data, "apply");
  setActive(RegularTimePanel, false);
  setActive(apply ? BeginRace : WatchRace, true);
}

// The field is read twice: as text for the figure drawn and as a number for the test. A time of 3
// shows a "3" for 0.8 s, while 0 or less puts the countdown and timetable away and brings up
// BeginRace.
void LobbyCtrl::instantiateCutText(const nlohmann::json& data) {
  const std::string time = RoomFields::text(data, "time");
  if (RoomFields::number(data, "time") <= 0.0) {
    setActive(CutDownPanel, false);
    setActive(RegularTimePanel, false);
    setActive(BeginRace, true);
    return;
  }
  setActive(CutDownPanel, true);
  rs::SceneObject* panel = CutDownPanel.get();
  if (!panel || !cutText.valid()) return;
  rs::SceneObject& figure = cutText.instantiate(panel);
  if (auto* text = figure.getComponent<rs::Text>()) text->text = time;
  startRoutine(removeAfter(figure, kCutTextSeconds));
}

// The text is taken by value because the routine outlives the call that started it; a reference
// could dangle after the wait.
rs::Routine LobbyCtrl::showTip(std::string text) {
  setActive(LobbyTips, true);
  if (rs::Text* label = textUnder(LobbyTips, "Text")) label->text = text;
  co_await rs::waitSeconds(kTipSeconds);
  setActive(LobbyTips, false);
}

rs::Routine LobbyCtrl::leaveAfterClosing() { co_await rs::waitSeconds(kLeaveSeconds); }

// The figure is held as an ObjectRef and looked up after the wait, since it may have been
// destroyed with its panel in the meantime.
rs::Routine LobbyCtrl::removeAfter(rs::ObjectRef figure, double seconds) {
  co_await rs::waitSeconds(seconds);
  if (rs::SceneObject* o = figure.get()) o->destroy();
}

// Has to cover the same numbers as roomPlayers, because changeLobbyTips dereferences both without
// a test.
rs::ObjectRef* LobbyCtrl::roomEntry(int i) {
  switch (i) {
    case 1: return &Room1;
    case 2: return &Room2;
    case 3: return &Room3;
    case 4: return &Room4;
    default: return nullptr;
  }
}

int* LobbyCtrl::roomPlayers(int i) {
  switch (i) {
    case 1: return &Room1Players;
    case 2: return &Room2Players;
    case 3: return &Room3Players;
    case 4: return &Room4Players;
    default: return nullptr;
  }
}
