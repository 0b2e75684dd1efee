#include "platform/core/Input.h"

namespace rs {
namespace {

struct InputState {
  bool pendingTap = false;
  bool tap = false;
  std::set<std::string> pendingKeys;
  std::set<std::string> keys;
  std::vector<Touch> pendingTouches;
  std::vector<Touch> touches;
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

int Input::touchCount() { return static_cast<int>(state().touches.size()); }

Touch Input::touch(int index) {
  const auto& touches = state().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) return {};
  return touches[static_cast<std::size_t>(index)];
}

void Input::setTouches(std::vector<Touch> touches) { state().pendingTouches = std::move(touches); }

void Input::beginFrame() {
  auto& s = state();
  s.tap = s.pendingTap;
  s.pendingTap = false;
  s.keys = std::move(s.pendingKeys);
  s.pendingKeys.clear();
  s.touches = s.pendingTouches;
}

void Input::reset() { state() = InputState{}; }

}  // namespace rs
