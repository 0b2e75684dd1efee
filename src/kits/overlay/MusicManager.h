// The owner of the music and resistance overlay: creates it once, plays and pauses the music, slides the song
// list, and passes resistance changes to the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/media/MusicPlayer.h"
#include "platform/ui/Widgets.h"

class MusicManager : public rs::Behaviour<MusicManager> {
 public:
  static constexpr const char* kTypeName = "MusicManager";
  static const std::vector<rs::Operation<MusicManager>>& operations();

  /// The one instance; set by the first `instance()` call, empty once its object goes.
  static inline rs::InstanceRef<MusicManager> Instance;
  /// The instance, created on first use on a persistent object "MusicManager". Needs a live engine.
  static MusicManager& instance();
  /// Forgets the instance of a module that has ended.
  static void resetForNewModule();

  /// Reading rule for the resistance: shows the value panel and, unless a button is held, sets its text to
  /// `level`; with `withControls` also shows the − and + buttons. Does nothing before the overlay exists.
  static void showResistance(const std::string& level, bool withControls);
  /// Hides the value panel and the buttons (control goes back to the host).
  static void hideResistancePanels();

  rs::ObjectRef nextBtn;
  rs::ObjectRef preBtn;
  rs::ObjectRef musicPanel;
  rs::ObjectRef Arrow;
  rs::ObjectRef dragPanel;
  rs::ObjectRef dragCtrlPanel;
  rs::ComponentRef<rs::Text> dragValue;
  rs::ComponentRef<rs::AudioListener> audioListener;
  rs::ComponentRef<rs::MusicPlayer> musicPlayer;
  float rotationZ = -90.0f;
  float transformY = -220.0f;
  bool isUpNow = false;
  bool isFirst = true;
  bool isDragCtrl = false;
  int ss = 1;
  /// The last reading said that the machine's resistance can be set from here (field 8 "14").
  bool levelSettable = false;
  /// The level the user last sent with the − and + buttons, and how many times they have sent one: whatever else
  /// sets the level (a workout plan) reads these to follow the user's choice.
  int userLevel = 0;
  std::uint64_t userLevelChoices = 0;

  void start() override;

  /// Shows or hides the next-song and previous-song buttons.
  void setArrowActive(bool b);
  void playBgMusic();
  void stopPlayMusic();
  void onArrowClick();
  void hideMusicPanel();
  void sendDragValueToBle(const std::string& drag);
  /// The user released a resistance button on `level`.
  void noteUserLevel(int level);
  /// Sends a level the module chose itself (not the user) and shows it, unless the user holds a button: the
  /// machine's next reading confirms it.
  void sendChosenLevel(int level);

 private:
  void buildOverlay();
  rs::Routine stopMusicListen();
};
