// The free ride's chat input: a message the word filter accepts flies across the screen as a caption and goes to
// the room as "raceChat".
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Widgets.h"

class BarrageInputCtrl : public rs::Behaviour<BarrageInputCtrl> {
 public:
  static constexpr const char* kTypeName = "BarrageInputCtrl";
  static const std::vector<rs::Operation<BarrageInputCtrl>>& operations();

  /// Where the banned words are kept, one per line, tested in the file's order.
  static constexpr const char* kBannedWordsPath = "Data/BannedWords";

  /// The scene's chat input; set when it starts.
  static inline rs::InstanceRef<BarrageInputCtrl> Instance;

  /// The caption template (it carries a BarrageItem) and the container captions are placed in.
  rs::Template item;
  rs::ObjectRef parent;
  /// The text input on the same object; found when the input starts.
  rs::ComponentRef<rs::InputField> inputField;

  void start() override;

  /// The submit: refused while the chat is switched off, for an empty message, or for one that contains a banned
  /// word (the input keeps its text); else the caption, "raceChat", and an empty input.
  void OnSumbit();
  /// Shows one caption of `text`.
  void CreateItem(const std::string& text);

  /// Whether `message` contains an entry of `words`: an exact, case-sensitive search anywhere in it, in order,
  /// stopping at the first hit.
  static bool isBanned(const std::string& message, const std::vector<std::string>& words);
  /// The banned-word list of the resource folder, read once per module (an empty list when it is missing, logged).
  static const std::vector<std::string>& bannedWords();
  /// Forgets the list read (a new module reads its own).
  static void resetForNewModule();
};
