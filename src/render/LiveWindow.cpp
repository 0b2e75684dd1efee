/*
 * Owns an SDL window with its GL context and Renderer, turns SDL's event queue into WindowEvents
 * and draws frames into the window. open() builds the parts in dependency order and hands them
 * over only once all have succeeded; an early return leaves Impl's destructor to undo what exists
 * so far. Pointer positions and the picture size both count drawable pixels, so they agree on
 * high-density screens.
 */
#include "render/LiveWindow.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "render/Gl.h"
#include "render/Renderer.h"

namespace rs::render {

struct LiveWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<Renderer> renderer;

  // Takes things down in reverse order of creation. The context is made current first so that what
  // the renderer frees is freed in its own context; the checks allow for an open() that stopped
  // halfway.
  ~Impl() {
    if (context) {
      SDL_GL_MakeCurrent(window, context);
      renderer.reset();
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // With an 800 × 600 window on a 1600 × 1200 drawable both scales are 2, so (100, 50) becomes
  // (200, 1200 - 100) = (200, 1100).
  glm::vec2 pixelOf(int x, int y) const {
    // SDL gives window coordinates from the top-left; the drawable may be larger on a high-density screen.
    int windowW = 1, windowH = 1, drawW = 1, drawH = 1;
    SDL_GetWindowSize(window, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window, &drawW, &drawH);
    // The floor of 1 avoids a division by zero for a window reported with no size.
    const float sx = static_cast<float>(drawW) / static_cast<float>(std::max(windowW, 1));
    const float sy = static_cast<float>(drawH) / static_cast<float>(std::max(windowH, 1));
    return {static_cast<float>(x) * sx, static_cast<float>(drawH) - static_cast<float>(y) * sy};
  }
};

std::unique_ptr<LiveWindow> LiveWindow::open(const std::string& title, int width, int height,
                                             const RenderSettings& settings, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::unique_ptr<LiveWindow> {
    if (error) *error = why + ": " + SDL_GetError();
    return nullptr;
  };
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    if (error) *error = "no display for a window (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("no display for a window: ") + SDL_GetError();
    return nullptr;
  }
  // From here on Impl's destructor gives back the SDL_InitSubSystem above, so it must exist before
  // the next early return.
  auto impl = std::make_unique<Impl>();
  // Without a display SDL falls back to drivers that show nothing to anyone: no window is better than an unseen one.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    if (error) *error = "no display for a window (no X11 or Wayland display is set)";
    return nullptr;
  }
  // SDL reads these attributes while creating the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) return fail("no window");
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) return fail("no OpenGL 3.3 core context for the window");
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // The host paces frames to the module clock; waiting for the screen as well would halve the rate when late.
  SDL_GL_SetSwapInterval(0);
  impl->renderer = std::make_unique<Renderer>(settings);
  if (!impl->renderer->ok()) {
    if (error) *error = "the viewer's shaders could not be built";
    return nullptr;
  }
  return std::unique_ptr<LiveWindow>(new LiveWindow(std::move(impl)));
}

LiveWindow::LiveWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
LiveWindow::~LiveWindow() = default;

std::vector<WindowEvent> LiveWindow::poll() {
  std::vector<WindowEvent> events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    WindowEvent out;
    switch (e.type) {
      case SDL_QUIT:
        out.kind = WindowEvent::Kind::Close;
        break;
      case SDL_KEYDOWN:
        out.kind = WindowEvent::Kind::Key;
        // A held key repeats: SDL sends further key-down events, and each becomes another Key
        // event.
        out.key = SDL_GetKeyName(e.key.keysym.sym);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Here continue goes on to the next SDL event, so other buttons push nothing.
        if (e.button.button != SDL_BUTTON_LEFT) continue;
        out.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::PointerDown : WindowEvent::Kind::PointerUp;
        out.pixel = impl_->pixelOf(e.button.x, e.button.y);
        break;
      case SDL_MOUSEMOTION:
        out.kind = WindowEvent::Kind::PointerMove;
        out.pixel = impl_->pixelOf(e.motion.x, e.motion.y);
        break;
      default:
        continue;
    }
    events.push_back(std::move(out));
  }
  return events;
}

void LiveWindow::present(const SceneObject* pressed) {
  // Another context, such as an OffscreenView's, may have become current on this thread since the
  // last frame.
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  // Read afresh for each frame, so a resized window needs no event of its own.
  const glm::ivec2 s = size();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  impl_->renderer->draw(s.x, s.y, pressed);
  SDL_GL_SwapWindow(impl_->window);
}

glm::ivec2 LiveWindow::size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {w, h};
}

std::vector<std::string> LiveWindow::takeProblems() { return impl_->renderer->takeProblems(); }

}  // namespace rs::render
