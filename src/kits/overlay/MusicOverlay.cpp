#include "kits/overlay/MusicOverlay.h"

#include "bridge/BridgeHooks.h"
#include "kits/overlay/ButtonPressed.h"
#include "kits/overlay/MusicManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/TextAsset.h"
#include "platform/media/MusicPlayer.h"
#include "platform/ui/Widgets.h"

namespace {

// Song list: a strip at the bottom edge, right of the middle, where no scene keeps its own controls (the rider's
// front wheel and the chat bar are in the middle, the kart's fire button in the corner). Its centre rests at −220
// (out of sight but for the arrow tab above it) and slides to +220, where the whole 440-unit strip shows.
constexpr float kSongListX = 560.0f;
constexpr glm::vec2 kSongListSize{700.0f, 440.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kRight{1.0f, 0.5f};

template <class W>
W& addWidget(rs::SceneObject& object, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  W& widget = object.addComponent<W>();
  widget.place(anchor, anchor, pivot, position, size);
  return widget;
}

rs::Button& addButton(rs::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot,
                      glm::vec2 position, glm::vec2 size) {
  rs::SceneObject& object = rs::SceneObject::create(name, &parent);
  rs::Button& button = addWidget<rs::Button>(object, anchor, pivot, position, size);
  addWidget<rs::Image>(object, anchor, pivot, position, size).sprite = name;
  return button;
}

void buildSongList(rs::SceneObject& root) {
  rs::SceneObject& panel = rs::SceneObject::create("Panel", &root);
  addWidget<rs::Panel>(panel, kBottom, kCentre, {kSongListX, -220.0f}, kSongListSize).color = rs::rgba255(0, 0, 0, 160);
  auto& player = addWidget<rs::MusicPlayer>(panel, kBottom, kCentre, {kSongListX, -220.0f}, kSongListSize);
  player.loadSongList("Music/songs", rs::TextAsset::load);

  rs::SceneObject& arrow = rs::SceneObject::create("Arrow", &panel);
  addWidget<rs::Button>(arrow, kTop, {0.5f, 0.0f}, {0.0f, 0.0f}, {120.0f, 72.0f}).onClick.push_back([] {
    if (MusicManager::Instance) MusicManager::Instance->onArrowClick();
  });
  addWidget<rs::Image>(arrow, kTop, {0.5f, 0.0f}, {0.0f, 0.0f}, {120.0f, 72.0f}).sprite = "arrow";
  // Turned by the song list slide; pointing down while the list is in.
  arrow.localRotation = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1));

  rs::SceneObject& title = rs::SceneObject::create("songTitle", &panel);
  auto& titleText = addWidget<rs::Text>(title, kTop, kTop, {0.0f, -40.0f}, {640.0f, 80.0f});
  titleText.fontSize = 40;
  player.titleLabel = &titleText;

  rs::ComponentRef<rs::MusicPlayer> playerRef(&player);
  addButton(panel, "preSong", kCentre, kCentre, {-200.0f, -40.0f}, {120.0f, 120.0f}).onClick.push_back([playerRef] {
    if (auto* p = playerRef.get()) p->previousSong();
  });
  addButton(panel, "nextSong", kCentre, kCentre, {200.0f, -40.0f}, {120.0f, 120.0f}).onClick.push_back([playerRef] {
    if (auto* p = playerRef.get()) p->nextSong();
  });
}

void addResistanceButton(rs::SceneObject& parent, const std::string& name, const std::string& flag,
                         glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position) {
  rs::Button& button = addButton(parent, name, anchor, pivot, position, {160.0f, 110.0f});
  button.object().addComponent<ButtonPressed>().btnFlag = flag;
}

// Resistance: a column at the right edge, the level on top and − / + below; hidden until a reading says the
// machine has a resistance (and, for the buttons, that the module may set it).
void buildResistance(rs::SceneObject& root) {
  rs::SceneObject& dragPanel = rs::SceneObject::create("DragPanel", &root);
  addWidget<rs::Panel>(dragPanel, kRight, kRight, {-40.0f, 0.0f}, {220.0f, 420.0f}).color = rs::rgba255(0, 0, 0, 160);
  dragPanel.setActive(false);

  rs::SceneObject& value = rs::SceneObject::create("dragValue", &dragPanel);
  auto& text = addWidget<rs::Text>(value, kTop, kTop, {0.0f, -20.0f}, {200.0f, 100.0f});
  text.text = "0";
  text.fontSize = 64;

  rs::SceneObject& ctrl = rs::SceneObject::create("dragCtrl", &dragPanel);
  addWidget<rs::Panel>(ctrl, kBottom, kBottom, {0.0f, 20.0f}, {200.0f, 260.0f}).color = rs::rgba255(0, 0, 0, 0);
  ctrl.setActive(false);
  addResistanceButton(ctrl, "minus", "-", kBottom, kBottom, {0.0f, 10.0f});
  addResistanceButton(ctrl, "plus", "+", kTop, kTop, {0.0f, -10.0f});
}

void buildOverlay(rs::SceneObject& root) {
  root.addComponent<rs::Canvas>().renderMode = rs::CanvasRenderMode::ScreenSpace;
  root.addComponent<rs::AudioListener>();
  buildSongList(root);
  buildResistance(root);
}

}  // namespace

void registerMusicOverlay() {
  rs::Resources::add("Prefabs/MusicPlayer", buildOverlay);
  // Reading the instance's `ss` is the first use that creates the persistent overlay.
  BridgeHooks::onLoadingScreen([] { rs::Log::info(std::to_string(MusicManager::instance().ss)); });
  BridgeHooks::onBackToApp(MusicManager::hideResistancePanels);
}
