// Building blocks of every HUD on the 1920 × 1080 canvas: widgets, buttons, and the pieces every HUD shows (live
// values, exit dialog, record panel, notice, mute and connection buttons). Each object is named after the field
// that refers to it, so dumps, scripts and tests find every widget by name.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "kits/workout/ExitDialog.h"
#include "kits/workout/RecordPanel.h"
#include "platform/core/SceneObject.h"

namespace rs {
class Button;
class Image;
class Text;
}  // namespace rs

/// The live values strip along the top edge of a HUD.
struct LiveValues {
  rs::ComponentRef<rs::Text> time;     ///< hours and minutes
  rs::ComponentRef<rs::Text> seconds;  ///< seconds of the minute
  rs::ComponentRef<rs::Text> speed;
  rs::ComponentRef<rs::Text> speedUnit;
  rs::ComponentRef<rs::Text> distance;
  rs::ComponentRef<rs::Text> distanceUnit;
  rs::ComponentRef<rs::Text> cadence;
  rs::ComponentRef<rs::Text> calorie;
  rs::ObjectRef heartRate;  ///< the heart-rate group
  rs::ComponentRef<rs::Text> heartRateValue;
};

/// Names of the live values' objects, as the HUD's fields are called.
struct LiveValueNames {
  std::string time = "time";
  std::string seconds = "secondText";
  std::string speed = "playerSpeed";
  std::string cadence = "cadence";
};

/// Names of the record panel's objects and of its way out.
struct RecordPanelNames {
  std::string avatar = "endPanelPlayerAvatar";
  std::string nickName = "endPanelPlayerName";
  std::string speedUnit = "EndKmhUnit";
  std::string distanceUnit = "endKmUnit";
  std::string back = "goBackToApp";
};

/// A HUD notice: a panel ("Tips") with one text ("TipsContent").
struct NoticeParts {
  rs::ObjectRef panel;
  rs::ComponentRef<rs::Text> content;
};

class HudLayout {
 public:
  using Action = std::function<void()>;

  static constexpr glm::vec2 kCentre{0.5f, 0.5f};
  static constexpr glm::vec2 kTop{0.5f, 1.0f};
  static constexpr glm::vec2 kBottom{0.5f, 0.0f};
  static constexpr glm::vec2 kLeft{0.0f, 0.5f};
  static constexpr glm::vec2 kRight{1.0f, 0.5f};
  static constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
  static constexpr glm::vec2 kTopRight{1.0f, 1.0f};
  static constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};
  static constexpr glm::vec2 kBottomRight{1.0f, 0.0f};

  /// Text sizes of the live values strip: the clock, the values, their units.
  static constexpr int kClockSize = 56;
  static constexpr int kValueSize = 52;
  static constexpr int kUnitSize = 28;
  /// The HUD font's line height and ascender per pixel of size (Noto Sans CJK: 1.448 and 1.16). The viewer places
  /// one line of text by its line box, so texts of two sizes with one pivot have two baselines unless moved.
  static constexpr float kLineHeight = 1.448f;
  static constexpr float kAscender = 1.16f;
  /// How far to move a one-line text of `size` up (negative: down) to sit on the baseline of one of `reference`
  /// size placed at the same height with the same vertical pivot `pivotY` (0 bottom, 0.5 middle, 1 top).
  static float sameBaseline(int size, int reference, float pivotY);

  /// Translucent black behind live values, and the dark of dialogs.
  static glm::vec4 shade();
  static glm::vec4 dialog();

  /// An action that calls `method` on `owner` for as long as `owner` exists, and does nothing after.
  template <class T>
  static Action call(T& owner, void (T::*method)()) {
    rs::ComponentRef<T> ref(&owner);
    return [ref, method] {
      if (T* target = ref.get()) (target->*method)();
    };
  }

  static rs::SceneObject& object(const std::string& name, rs::SceneObject& parent);
  /// A widget of type W on `object`, anchored at `anchor` (both corners) with its pivot, position and size.
  template <class W>
  static W& widget(rs::SceneObject& object, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    W& w = object.addComponent<W>();
    w.place(anchor, anchor, pivot, position, size);
    return w;
  }
  /// A group that fills its parent.
  static rs::SceneObject& stretched(const std::string& name, rs::SceneObject& parent, glm::vec4 colour = {0, 0, 0, 0});
  static rs::SceneObject& panel(const std::string& name, rs::SceneObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                                glm::vec2 position, glm::vec2 size, glm::vec4 colour);
  static rs::Text& text(const std::string& name, rs::SceneObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                        glm::vec2 position, glm::vec2 size, int fontSize, const std::string& value = {});
  /// A button with a picture `sprite` that runs `action` when clicked; `caption` adds a text on it.
  static rs::Button& button(const std::string& name, rs::SceneObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 position, glm::vec2 size, const std::string& sprite, Action action,
                            const std::string& caption = {});

  /// The live values strip "liveValues" under `parent`: clock, speed, distance, cadence, calories and heart rate,
  /// left to right, with the unit labels of the current `ConfigP.watchType`.
  static LiveValues liveValues(rs::SceneObject& parent, const LiveValueNames& names = {});
  /// The exit dialog "exitGameToast" (hidden) with its title and the buttons "hideExitGame" (cancel) and
  /// `confirmName` (confirm).
  static ExitDialog exitDialog(rs::SceneObject& canvas, Action cancel, const std::string& confirmName, Action confirm);
  /// The record panel "endRecordPanel" (hidden): avatar, nickname, time, average speed, distance and calories with
  /// their units, and a button `names.back` running `back`.
  static RecordPanel recordPanel(rs::SceneObject& canvas, Action back, const RecordPanelNames& names = {});
  /// The notice "Tips" (hidden) with its text "TipsContent".
  static NoticeParts notice(rs::SceneObject& canvas);
  /// The mute button "muteBtn" of size `size` at `position` (anchored top right), showing `unMute` until pressed;
  /// returns its picture, which the mute rule switches.
  static rs::ComponentRef<rs::Image> muteButton(rs::SceneObject& parent, glm::vec2 position, glm::vec2 size,
                                                const std::string& unMute, Action action);
  /// The machine connection button "bleStateBtn", showing `disconnected` until the host reports a connection;
  /// returns its picture, which the HUD refreshes from the connection state.
  static rs::ComponentRef<rs::Image> connectionButton(rs::SceneObject& parent, glm::vec2 position, glm::vec2 size,
                                                      const std::string& disconnected, Action action);
};
