/*
 * Buffers taps and keys in two sets: recording fills the pending one, queries read the current
 * one, and beginFrame turns pending into current, so each input lasts one frame.
 */
#include "platform/Input.h"

namespace rs {
namespace {

struct InputState {
  bool pendingTap = false;
  bool tap = false;
  std::set<std::string> pendingKeys;
  std::set<std::string> keys;
};

InputState& state() {
  static InputState s;
  return s;
}

}  // namespace

bool Input::tapped() { return state().tap; }
bool Input::keyDown(const std::string& name) { return state().keys.contains(name); }
void Input::tap() { state().pendingTap = true; }
void Input::pressKey(const std::string& name) { state().pendingKeys.insert(name); }

void Input::beginFrame() {
  auto& s = state();
  s.tap = s.pendingTap;
  s.pendingTap = false;
  s.keys = std::move(s.pendingKeys);
  // A moved-from set has unspecified contents, so it is emptied explicitly.
  s.pendingKeys.clear();
}

void Input::reset() { state() = InputState{}; }

}  // namespace rs
