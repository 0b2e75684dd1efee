/*
 * Shows the running module in two ways that share the scene tree: PNG snapshots due on the module
 * clock, and an optional live window. After each module frame, afterFrame() writes the snapshots
 * that are due, then passes the window's events to handle() and presents the picture. Pointer
 * events are hit-tested against the HUD, and pressed_ carries the pressed object from pointer down
 * to pointer up. Drawing failures go to standard error and do not end the run.
 */
#include "HostViewer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

#include "PointerActions.h"
#include "module/Module.h"
#include "platform/core/Input.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Widgets.h"
#include "render/HudPicture.h"
#include "render/LiveWindow.h"
#include "render/OffscreenView.h"
#include "render/SceneWalk.h"
#include "render/WorldPicture.h"

namespace {

using Clock = std::chrono::steady_clock;
// How long a snapshot waits for a film's frame at most: a worker decodes a small film's frame in milliseconds.
constexpr double kFilmWaitSeconds = 0.5;

// Pads the time with zeros to ten characters so that names sort in time order: 12.5 becomes
// "snapshot-000012.500.png".
std::string snapshotName(double seconds) {
  char name[48];
  std::snprintf(name, sizeof name, "snapshot-%010.3f.png", seconds);
  return name;
}

}  // namespace

std::optional<glm::ivec2> parsePictureSize(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return std::nullopt;
  try {
    std::size_t usedW = 0;
    std::size_t usedH = 0;
    const int w = std::stoi(text.substr(0, x), &usedW);
    const int h = std::stoi(text.substr(x + 1), &usedH);
    const int max = rs::render::OffscreenView::kMaxSide;
    // stoi stops quietly at the first character that is not a digit, so the used lengths are
    // compared too: "1280x720p" uses 3 of 4 characters and is refused. Text without a number, or
    // one too large for int, throws and ends in the catch below.
    if (usedW != x || usedH != text.size() - x - 1 || w < 1 || h < 1 || w > max || h > max) return std::nullopt;
    return glm::ivec2(w, h);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool settleFilms(double seconds) {
  std::vector<rs::ComponentRef<rs::VideoPlayer>> films;
  rs::render::walkScenes([&](const rs::SceneObject& object) {
    if (auto* player = object.getComponent<rs::VideoPlayer>(); player && player->targetTexture && player->isPrepared())
      films.emplace_back(player);
    return true;
  });
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    bool all = true;
    for (const auto& ref : films) {
      rs::VideoPlayer* player = ref.get();
      if (!player || !player->targetTexture) continue;
      // Reading the texture is what asks for the frame, so it is repeated on every round; merely
      // waiting would give the decoder nothing to do.
      player->targetTexture->read();
      all = all && player->frameShown();
    }
    // With no films this returns true on the first round, and even with zero seconds each film is
    // asked once.
    if (all || Clock::now() >= deadline) return all;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

HostViewer::HostViewer(Module& module, HostOutput& output, ViewOptions options)
    : module_(module), output_(output), options_(std::move(options)) {
  offscreen_ = std::make_unique<rs::render::OffscreenView>();
  // The first snapshot falls one full interval after the present module time, not at the start.
  nextSnapshot_ = options_.snapshotEvery > 0.0 ? module_.time() + options_.snapshotEvery : 0.0;
  if (options_.snapshotEvery > 0.0) {
    std::error_code failed;
    std::filesystem::create_directories(options_.snapshotDir, failed);
    if (failed) std::cerr << "snapshot: cannot make " << options_.snapshotDir << ": " << failed.message() << '\n';
  }
  if (!options_.window) return;
  std::string error;
  window_ = rs::render::LiveWindow::open("ridescene", options_.windowWidth, options_.windowHeight,
                                         rs::render::RenderSettings::defaults(), &error);
  if (!window_) std::cerr << "view: " << error << "; the run goes on without a window\n";
}

HostViewer::~HostViewer() = default;

bool HostViewer::active() const { return options_.snapshotEvery > 0.0 || window_ != nullptr; }
bool HostViewer::windowOpen() const { return window_ != nullptr && !closed_; }

void HostViewer::snapshot(const std::string& path) {
  std::string error;
  bool written = false;
  try {
    // The result is ignored on purpose: a film that is still late costs at most the wait, and the
    // picture is taken anyway.
    settleFilms(kFilmWaitSeconds);
    written = offscreen_->writePng(path, options_.snapshotWidth, options_.snapshotHeight, &error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  reportProblems();
  if (!written) {
    std::cerr << "snapshot: " << path << ": " << error << '\n';
    return;
  }
  output_.line(module_.time(), "snapshot", path);
}

bool HostViewer::afterFrame() {
  // One picture is written for each due time passed, named after that time rather than the current
  // clock: with an interval of 0.5, a frame going from 0.9 to 2.1 writes 1.0, 1.5 and 2.0, all
  // showing the same state. The small tolerance keeps rounding in the repeated sum from delaying a
  // snapshot by a frame.
  while (options_.snapshotEvery > 0.0 && module_.time() + 1e-9 >= nextSnapshot_) {
    snapshot((std::filesystem::path(options_.snapshotDir) / snapshotName(nextSnapshot_)).string());
    nextSnapshot_ += options_.snapshotEvery;
  }
  // Without a window this returns true, so a run that only takes snapshots continues; false is
  // kept for a window the user closed.
  if (!windowOpen()) return !closed_;
  for (const auto& event : window_->poll()) handle(event);
  if (closed_) return false;
  try {
    window_->present(pressed_.get());
  } catch (const std::exception& e) {
    std::cerr << "view: " << e.what() << '\n';
  }
  reportProblems();
  return true;
}

void HostViewer::holdOpen() {
  // Sets the origin back by the time already run, so pacing continues from now: at 90 s of module
  // clock the origin lies 90 s ago, and the first sleep lasts about one frame.
  const auto start = Clock::now() - std::chrono::duration<double>(module_.time());
  while (windowOpen()) {
    module_.frame();
    if (!afterFrame()) return;
    std::this_thread::sleep_until(start + std::chrono::duration<double>(module_.time()));
  }
}

void HostViewer::handle(const rs::render::WindowEvent& event) {
  using Kind = rs::render::WindowEvent::Kind;
  switch (event.kind) {
    case Kind::Close: closed_ = true; return;
    case Kind::Key:
      if (event.key == "Escape") {
        closed_ = true;
        return;
      }
      // The host's own handler comes first; a key reaches the module only when there is no handler
      // or it returns false.
      if (!onKey || !onKey(event.key)) rs::Input::pressKey(event.key);
      return;
    case Kind::PointerDown: pointerDown(event.pixel); return;
    case Kind::PointerMove: pointerMove(event.pixel); return;
    case Kind::PointerUp: pointerUp(event.pixel); return;
  }
}

const rs::SceneObject* HostViewer::widgetAt(glm::vec2 pixel, bool* overHud) const {
  // Read afresh: the objects under the pointer are those of the frame that ran last.
  const glm::ivec2 size = window_->size();
  // The height is raised to at least 1 so that a window of zero height does not divide by zero.
  const auto world = rs::render::WorldPicture::read(static_cast<float>(size.x) / static_cast<float>(std::max(size.y, 1)));
  const auto target = rs::render::HudPicture::read(size.x, size.y, world).pointerAt(pixel);
  if (overHud) *overHud = target.overHud;
  return target.widget;
}

void HostViewer::pointerDown(glm::vec2 pixel) {
  bool overHud = false;
  const rs::SceneObject* widget = widgetAt(pixel, &overHud);
  if (!widget) {
    // A press on bare scene counts as a tap, while one on a part of the HUD without a widget does
    // nothing.
    if (!overHud) rs::Input::tap();
    return;
  }
  auto* object = const_cast<rs::SceneObject*>(widget);
  pressed_ = object;
  pressedInside_ = true;
  applyPointer(*object, "press");
}

// Sends "leave" once, when the pointer first slides off the pressed widget. Coming back does not
// set pressedInside_ again, so later moves send nothing.
void HostViewer::pointerMove(glm::vec2 pixel) {
  rs::SceneObject* pressed = pressed_.get();
  if (!pressed || !pressedInside_) return;
  if (widgetAt(pixel, nullptr) == pressed) return;
  pressedInside_ = false;
  applyPointer(*pressed, "leave");
}

// Ends the press by sending "release", then "click" if the object still exists, is a button and
// lies under the pointer. The hit test at this moment decides, not pressedInside_, so a press that
// slid off and came back still clicks.
void HostViewer::pointerUp(glm::vec2 pixel) {
  rs::SceneObject* pressed = pressed_.get();
  pressed_ = {};
  if (!pressed) return;
  applyPointer(*pressed, "release");
  // The release may have changed the HUD; a click counts where the pointer still is on the same button.
  rs::SceneObject* again = pressed->isDestroyed() ? nullptr : pressed;
  if (again && widgetAt(pixel, nullptr) == again && again->getComponent<rs::Button>()) applyPointer(*again, "click");
}

void HostViewer::reportProblems() {
  std::vector<std::string> problems = offscreen_->takeProblems();
  if (window_) {
    for (auto& p : window_->takeProblems()) problems.push_back(std::move(p));
  }
  for (const auto& p : problems) std::cerr << "view: " << p << '\n';
}
