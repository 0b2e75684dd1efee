/*
 * Takes the text of the chat input, tests it against a banned-word list, shows it as a caption on
 * this device and sends it to the room. The list is read from a text asset on the first test and
 * shared by all instances until resetForNewModule drops it. The caption itself is a BarrageItem,
 * which only gets its text here.
 */
#include "activities/freeride/BarrageInputCtrl.h"

#include <optional>

#include "activities/freeride/BarrageItem.h"
#include "activities/freeride/FreeMotionUICtrl.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/rooms/RoomPayloads.h"
#include "platform/core/Log.h"
#include "platform/core/TextAsset.h"

namespace {

// No value means the list was not read yet, an empty list that it was read and held nothing; so a
// missing file is looked for and logged once, not at every message.
std::optional<std::vector<std::string>>& loadedWords() {
  static std::optional<std::vector<std::string>> words;
  return words;
}

std::vector<std::string> readWords() {
  std::vector<std::string> words;
  const auto text = rs::TextAsset::load(BarrageInputCtrl::kBannedWordsPath);
  if (!text) {
    rs::Log::error(std::string("banned words missing: ") + BarrageInputCtrl::kBannedWordsPath);
    return words;
  }
  std::string_view rest = *text;
  // Handles both line endings and a last line without one: "foo\r\nbar" gives "foo" and "bar".
  while (!rest.empty()) {
    const auto newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A word is the whole line, spaces included; an empty line would refuse every message.
    if (!line.empty()) words.emplace_back(line);
  }
  return words;
}

}  // namespace

const std::vector<rs::Operation<BarrageInputCtrl>>& BarrageInputCtrl::operations() {
  static const std::vector<rs::Operation<BarrageInputCtrl>> table = {
      {"OnSumbit", [](BarrageInputCtrl& c, const std::string&) { c.OnSumbit(); }},
      {"CreateItem", [](BarrageInputCtrl& c, const std::string& text) { c.CreateItem(text); }},
  };
  return table;
}

bool BarrageInputCtrl::isBanned(const std::string& message, const std::vector<std::string>& words) {
  for (const std::string& word : words)
    if (message.find(word) != std::string::npos) return true;
  return false;
}

const std::vector<std::string>& BarrageInputCtrl::bannedWords() {
  auto& words = loadedWords();
  if (!words) words = readWords();
  return *words;
}

void BarrageInputCtrl::resetForNewModule() { loadedWords().reset(); }

void BarrageInputCtrl::start() {
  Instance.publish(this);
  inputField = object().getComponent<rs::InputField>();
}

void BarrageInputCtrl::OnSumbit() {
  rs::InputField* input = inputField.get();
  if (!input) return;
  const std::string m = input->text;
  const FreeMotionUICtrl* hud = FreeMotionUICtrl::Instance.get();
  if ((hud && hud->dmIsClosed) || m.empty() || isBanned(m, bannedWords())) return;
  // The caption does not depend on the room: without a socket controller it still appears here.
  CreateItem(m);
  if (RaceSocketCtrl::Instance) RaceSocketCtrl::Instance->send(RoomPayloads::raceChat(m));
  input->text.clear();
}

void BarrageInputCtrl::CreateItem(const std::string& text) {
  rs::SceneObject* container = parent.get();
  if (!item.valid() || !container) return;
  rs::SceneObject& caption = item.instantiate(container);
  // BarrageItem copies this text into its label in start, so it must be set before that runs.
  if (auto* barrage = caption.getComponent<BarrageItem>()) barrage->text = text;
}
