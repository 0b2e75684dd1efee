/*
 * Renders frames without a window: capture() opens an EGL context on first use, sizes a
 * framebuffer, lets the Renderer draw into it and copies the pixels back, top row first. Context,
 * framebuffer and renderer live in Gl and are kept between captures, so later ones make the
 * context current and rebuild storage only when the size changes. A failed context setup is
 * remembered and ends later captures before any GL call.
 */
#include "render/OffscreenView.h"

#include <cstdio>
#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "render/Gl.h"
#include "render/Renderer.h"

namespace rs::render {
namespace {

// eglGetError also clears the stored code, so this has to run straight after the failing call,
// before any other EGL call. A bad match, for instance, gives "eglMakeCurrent failed (EGL error
// 0x3009)".
std::string eglError(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

/// A display that needs no window system: Mesa's surfaceless platform, else the default display.
EGLDisplay openDisplay() {
  // Asked without a display, EGL lists its client extensions, or returns null where it cannot,
  // hence the test before strstr.
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  const bool surfaceless = extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless");
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // eglGetProcAddress may return a non-null pointer for a function that is not supported, so the
  // extension string has to agree as well.
  if (surfaceless && getPlatformDisplay) {
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) return display;
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

struct OffscreenView::Gl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  int width = 0;
  int height = 0;
  std::unique_ptr<Renderer> renderer;

  ~Gl() {
    // Deleting GL objects needs their context current. If open() stopped before creating the names
    // they are still 0, which the glDelete calls ignore.
    if (context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
      renderer.reset();
      glDeleteFramebuffers(1, &framebuffer);
      glDeleteRenderbuffers(1, &colour);
      glDeleteRenderbuffers(1, &depth);
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display, context);
    }
    // The display stays initialised: it is shared by every view of the process, and terminating it would end the
    // contexts of the others.
  }

  std::string open(const RenderSettings& settings) {
    display = openDisplay();
    if (display == EGL_NO_DISPLAY) return "no EGL display";
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
      // A plain assignment, so the code read on the next line is still eglInitialize's.
      display = EGL_NO_DISPLAY;
      return eglError("eglInitialize");
    }
    // EGL's default API is OpenGL ES; without this call eglCreateContext would try for an ES
    // context.
    if (!eglBindAPI(EGL_OPENGL_API)) return eglError("eglBindAPI(OpenGL)");
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &configs);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    // A context needs no config where the driver allows it (a surfaceless one never draws to a surface).
    context = eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return eglError("creating an OpenGL 3.3 core context");
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return eglError("eglMakeCurrent");
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    renderer = std::make_unique<Renderer>(settings);
    return {};
  }

  bool makeCurrent() { return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE; }

  std::string resize(int w, int h) {
    // Bound before the early return, because capture() ends with framebuffer 0 bound and a picture
    // of unchanged size still needs this one.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (w == width && h == height) return {};
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // capture() rejects sizes below 1, so 0 × 0 matches no request and the next call rebuilds
      // the storage, even for the same size.
      width = height = 0;
      return "no framebuffer of " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
    }
    width = w;
    height = h;
    return {};
  }
};

OffscreenView::OffscreenView(RenderSettings settings) : settings_(std::move(settings)) {}

OffscreenView::~OffscreenView() = default;

std::optional<Texture> OffscreenView::capture(int width, int height, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::optional<Texture> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    return fail("picture size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1..." +
                std::to_string(kMaxSide) + " pixels per side");
  if (!failure_.empty()) return fail(failure_);
  if (!gl_) {
    // Held locally until open() succeeds: a half-built Gl is destroyed here, and a non-null gl_
    // has its renderer.
    auto gl = std::make_unique<Gl>();
    if (const std::string why = gl->open(settings_); !why.empty()) {
      failure_ = "no off-screen OpenGL 3.3 context: " + why;
      return fail(failure_);
    }
    gl_ = std::move(gl);
  }
  // A LiveWindow or another view may have made its own context current since the last capture.
  if (!gl_->makeCurrent()) return fail(eglError("eglMakeCurrent"));
  if (!gl_->renderer->ok()) return fail("the viewer's shaders could not be built");
  if (const std::string why = gl_->resize(width, height); !why.empty()) return fail(why);
  gl_->renderer->draw(width, height);
  Texture picture(width, height);
  // At four bytes a pixel each row is already a multiple of 4, so GL adds no padding: 3 pixels
  // give 12 bytes, the same as stride below.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  std::vector<std::uint8_t> rows(picture.rgba.size());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL reads from the bottom row up; a picture's rows run from the top.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(picture.rgba.data() + static_cast<std::size_t>(y) * stride,
                rows.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride);
  return picture;
}

bool OffscreenView::writePng(const std::string& path, int width, int height, std::string* error) {
  const std::optional<Texture> picture = capture(width, height, error);
  if (!picture) return false;
  if (picture->writePng(path)) return true;
  if (error) *error = "cannot write " + path;
  return false;
}

std::vector<std::string> OffscreenView::takeProblems() {
  // Empty until a context has been opened, since there is no renderer to ask.
  return gl_ && gl_->renderer ? gl_->renderer->takeProblems() : std::vector<std::string>{};
}

}  // namespace rs::render
