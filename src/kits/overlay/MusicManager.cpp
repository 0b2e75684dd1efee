/*
 * Keeps one persistent overlay object and links its buttons, panels, level text and music player
 * by path once start() has built them. Equipment readings enter through showResistance, while
 * levels chosen by the user or the module leave through sendDragValueToBle. isDragCtrl is shared
 * with the resistance buttons: while it is set, readings and module choices leave the shown level
 * alone. The part references can be empty, so each use checks them first.
 */
#include "kits/overlay/MusicManager.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "bridge/AppToScene.h"
#include "kits/overlay/ButtonPressed.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/ui/Tween.h"

namespace {

constexpr const char* kOverlay = "Prefabs/MusicPlayer";
constexpr double kSlideSeconds = 1.0;

// "true" / "false" in any case; anything else is not a flag.
std::optional<bool> parseFlag(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

// A missing part is logged and comes back as null, so building goes on with the other parts.
rs::SceneObject* part(rs::SceneObject& holder, std::string_view path) {
  rs::SceneObject* found = holder.findChild(path);
  if (!found) rs::Log::warning("music overlay part missing: " + std::string(path));
  return found;
}

void setActive(const rs::ObjectRef& ref, bool active) {
  if (auto* object = ref.get()) object->setActive(active);
}

}  // namespace

const std::vector<rs::Operation<MusicManager>>& MusicManager::operations() {
  static const std::vector<rs::Operation<MusicManager>> table = {
      {"setArrowActive",
       [](MusicManager& m, const std::string& b) {
         if (auto flag = parseFlag(b)) {
           m.setArrowActive(*flag);
           return;
         }
         rs::Log::warning("setArrowActive needs true or false");
       }},
      {"playBgMusic", [](MusicManager& m, const std::string&) { m.playBgMusic(); }},
      {"stopPlayMusic", [](MusicManager& m, const std::string&) { m.stopPlayMusic(); }},
      {"onArrowClick", [](MusicManager& m, const std::string&) { m.onArrowClick(); }},
      {"hideMusicPanel", [](MusicManager& m, const std::string&) { m.hideMusicPanel(); }},
      {"sendDragValueToBle", [](MusicManager& m, const std::string& drag) { m.sendDragValueToBle(drag); }},
  };
  return table;
}

MusicManager& MusicManager::instance() {
  if (Instance) return *Instance;
  rs::SceneObject& holder = rs::SceneObject::create("MusicManager");
  holder.markPersistent();
  // Publishing makes later calls return this component instead of creating a second object.
  Instance.publish(&holder.addComponent<MusicManager>());
  return *Instance;
}

// Drops only the reference; the object itself is not destroyed here.
void MusicManager::resetForNewModule() { Instance.clear(); }

void MusicManager::showResistance(const std::string& level, bool withControls) {
  if (!Instance) return;
  setActive(Instance->dragPanel, true);
  // During a held button's repeat steps the text belongs to the user, and a reading written over
  // it would change the level the next step starts from.
  if (!Instance->isDragCtrl)
    if (auto* text = Instance->dragValue.get()) text->text = level;
  // False does not hide buttons that are already showing; only hideResistancePanels does that.
  if (withControls) setActive(Instance->dragCtrlPanel, true);
}

void MusicManager::hideResistancePanels() {
  if (!Instance) return;
  // A hidden button gets no release: end its press here, or it would step on by itself once shown again
  // and the readings would stay locked out of the level.
  if (auto* ctrl = Instance->dragCtrlPanel.get()) {
    std::vector<ButtonPressed*> buttons;
    ctrl->getComponentsInChildren(buttons);
    for (auto* b : buttons) b->cancelPress();
  }
  // cancelPress ends the buttons' own state but not this shared flag, so it is cleared separately.
  Instance->isDragCtrl = false;
  setActive(Instance->dragPanel, false);
  setActive(Instance->dragCtrlPanel, false);
}

void MusicManager::start() { buildOverlay(); }

void MusicManager::buildOverlay() {
  const rs::Template* overlay = rs::Resources::load(kOverlay);
  if (!overlay) {
    rs::Log::error(std::string("resource missing: ") + kOverlay);
    return;
  }
  rs::SceneObject& clone = overlay->instantiate();
  rs::SceneObject* holder = rs::SceneObject::find("MusicManager");
  if (holder) {
    // The clone has to hang under the holder before the lookups below, whose paths start at this
    // object and pass through "MusicPlayer(Clone)".
    clone.setParent(holder, false);
  } else {
    rs::Log::error("parent");
  }
  audioListener = clone.getComponent<rs::AudioListener>();
  musicPlayer = clone.getComponentInChildren<rs::MusicPlayer>(true);

  rs::SceneObject& self = object();
  nextBtn = part(self, "MusicPlayer(Clone)/Panel/nextSong");
  preBtn = part(self, "MusicPlayer(Clone)/Panel/preSong");
  if (auto* text = part(self, "MusicPlayer(Clone)/DragPanel/dragValue")) dragValue = text->getComponent<rs::Text>();
  dragPanel = part(self, "MusicPlayer(Clone)/DragPanel");
  dragCtrlPanel = part(self, "MusicPlayer(Clone)/DragPanel/dragCtrl");
  // The overlay's own "Panel": a scene may hold other objects of that name.
  musicPanel = part(self, "MusicPlayer(Clone)/Panel");
  // Looked up without part(), so a missing arrow gives no warning; onArrowClick then skips the
  // turn and still slides the panel.
  Arrow = self.findChild("MusicPlayer(Clone)/Panel/Arrow");
}

void MusicManager::setArrowActive(bool b) {
  setActive(nextBtn, b);
  setActive(preBtn, b);
}

// The first call starts a random song, and later calls only resume one that was interrupted.
// isFirst is cleared even if that first start fails, so no later call picks a random song.
void MusicManager::playBgMusic() {
  rs::MusicPlayer* player = musicPlayer.get();
  if (isFirst) {
    isFirst = false;
    if (!player || !player->playRandomSong()) rs::Log::error("eee");
    return;
  }
  if (player && !player->isPlaying() && player->isInterrupted()) player->play();
}

void MusicManager::stopPlayMusic() {
  // Before the first playBgMusic there is nothing to pause.
  if (isFirst) return;
  rs::MusicPlayer* player = musicPlayer.get();
  if (player && player->isPlaying() && !player->isInterrupted()) player->pause();
}

// Toggles the song list. Flipping the signs gives the new targets: from the initial -90 and -220,
// the first click turns the arrow to 90 and slides the panel to 220, and the second click returns
// both. The audio listener is off for the first second, the same time as the slide takes.
void MusicManager::onArrowClick() {
  if (auto* listener = audioListener.get()) listener->enabled = false;
  startRoutine(stopMusicListen());
  isUpNow = !isUpNow;
  rotationZ = -rotationZ;
  transformY = -transformY;
  if (auto* arrow = Arrow.get()) rs::Tween::localRotate(*arrow, {0.0f, 0.0f, rotationZ}, kSlideSeconds);
  auto* panel = musicPanel.get();
  if (!panel) return;
  // A widget is placed by its anchored position, so that is what moves; a panel without one slides
  // by its local position. Either way only y changes.
  if (auto* widget = panel->getComponent<rs::Widget>()) {
    rs::Tween::anchorMove(*panel, {widget->rect.anchoredPosition.x, transformY}, kSlideSeconds);
    return;
  }
  const glm::vec3 p = panel->localPosition;
  rs::Tween::localMove(*panel, {p.x, transformY, p.z}, kSlideSeconds);
}

void MusicManager::hideMusicPanel() {
  // onArrowClick is a toggle, so without this check hiding a hidden list would open it.
  if (isUpNow) onArrowClick();
}

void MusicManager::sendDragValueToBle(const std::string& drag) { AppToScene::tellBleChangeDrag(drag); }

void MusicManager::noteUserLevel(int level) {
  userLevel = level;
  // Counting choices lets a reader notice a new one even when the user picks the same level again.
  ++userLevelChoices;
}

void MusicManager::sendChosenLevel(int level) {
  const std::string text = std::to_string(level);
  sendDragValueToBle(text);
  // The level has already been sent at this point; a held button only keeps it off the display.
  if (isDragCtrl) return;
  if (auto* shown = dragValue.get()) shown->text = text;
}

rs::Routine MusicManager::stopMusicListen() {
  co_await rs::waitSeconds(1.0);
  // The reference is read again after the wait, because the listener may have gone in the
  // meantime.
  if (auto* listener = audioListener.get()) listener->enabled = true;
}
