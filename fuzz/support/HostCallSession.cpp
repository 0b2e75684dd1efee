/*
 * Drives a whole module through its C interface for one fuzz input. The constructor blocks avatar
 * fetches and creates the module, and run() turns each input line into either a host call or a
 * number of frames. Every frame goes through frames(), which counts it against one budget for the
 * session, so what open() and call() spend before run() leaves fewer frames for the input.
 */
#include "support/HostCallSession.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "bridge/ConfigP.h"
#include "platform/core/Engine.h"
#include "support/IsolatedModule.h"

namespace fuzz {
namespace {

// Cuts at the first space and drops only that space. Two spaces in a row therefore give an empty
// word, which parse() refuses in the first two places and keeps in the argument.
std::string_view takeWord(std::string_view& text) {
  const std::size_t space = text.find(' ');
  const std::string_view word = text.substr(0, space);
  text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  return word;
}

void ignoreMessage(const char*, void*) {}

}  // namespace

HostCallSession::HostCallSession() {
  // Avatar URLs come from the input: they are never fetched here (the picture target fuzzes the download).
  IsolatedModule::blockAvatarFetches();
  const ModuleSettings isolated = IsolatedModule::settings({});
  rs_settings settings;
  rs_settings_default(&settings);
  // These are pointers into the strings of `isolated`, which has to stay alive until the module is
  // created.
  settings.data_dir = isolated.dataDir.c_str();
  settings.api_base_url = isolated.apiBaseUrl.c_str();
  settings.room_base_url = isolated.roomBaseUrl.c_str();
  module_ = rs_module_create(&settings);
  if (module_ == nullptr) {
    // Every input would test nothing.
    std::fprintf(stderr, "the module could not be created\n");
    std::abort();
  }
  rs_module_set_host_callback(module_, ignoreMessage, nullptr);
}

HostCallSession::~HostCallSession() {
  rs_module_destroy(module_);
  IsolatedModule::allowAvatarFetches();
}

void HostCallSession::open(const std::string& scene) {
  ConfigP::loadSceneName = scene;
  rs::Engine::get().activateScene(scene);
  frames(1);
}

// Leaves frameCount untouched for a host call, so run() can tell the two kinds of line apart by
// its 0. "frames 12x" gives 12; "frames x", "frames -5" and a number too large for a long all give
// 1.
bool HostCallSession::parse(std::string_view line, HostCall& call, long& frameCount) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view rest = line;
  const std::string_view object = takeWord(rest);
  const std::string_view operation = takeWord(rest);
  if (object.empty() || operation.empty()) return false;
  if (object == "frames") {
    long count = 0;
    const auto [end, ec] = std::from_chars(operation.data(), operation.data() + operation.size(), count);
    frameCount = ec == std::errc() ? std::max(count, 1L) : 1;
    return true;
  }
  call = {std::string(object), std::string(operation), std::string(rest)};
  return true;
}

void HostCallSession::run(std::string_view input) {
  while (!input.empty() && framesRun_ < kMaxFrames) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    HostCall hostCall;
    long frameCount = 0;
    if (!parse(line, hostCall, frameCount)) continue;
    if (frameCount > 0) {
      frames(frameCount);
    } else {
      call(hostCall);
    }
  }
}

void HostCallSession::call(const HostCall& call) {
  rs_module_call(module_, call.object.c_str(), call.operation.c_str(), call.argument.c_str());
  frames(1);
}

void HostCallSession::frames(long count) {
  // A session that spent 1 frame in open() and 303 on a countdown has 896 of its 1200 left.
  for (long i = 0; i < count && framesRun_ < kMaxFrames; ++i, ++framesRun_) rs_module_frame(module_);
}

}  // namespace fuzz
