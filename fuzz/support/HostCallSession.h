// A whole module driven through its C interface as a host app drives it, for the targets that fuzz host calls.
#pragma once

#include <string>
#include <string_view>

#include "ridescene/ridescene.h"

namespace fuzz {

/// One host call of an input line: the object and operation names and the argument as the host sends it.
struct HostCall {
  std::string object;
  std::string operation;
  std::string argument;
};

class HostCallSession {
 public:
  /// Frames one input may run at most (20 s of module clock): every input ends in bounded time.
  static constexpr int kMaxFrames = 1200;

  /// A module on its loading screen in a fresh data folder. Uploads go to a closed loopback port and avatar
  /// pictures are not fetched, so no input reaches a server.
  HostCallSession();
  ~HostCallSession();
  HostCallSession(const HostCallSession&) = delete;
  HostCallSession& operator=(const HostCallSession&) = delete;

  /// Makes `scene` the active scene at once, with `ConfigP.loadSceneName` set as the router sets it, and runs the
  /// frame in which its objects start.
  void open(const std::string& scene);

  /// Runs the input line by line. "frames N" runs N frames; any other line is "OBJECT OPERATION ARGUMENT": the
  /// call is made through the C interface (so the argument ends at a NUL byte, as a host's C text does) and
  /// one frame runs. The argument is everything after the second space, verbatim. Stops when the budget is spent.
  void run(std::string_view input);

  /// Queues one call and runs the frame that handles it.
  void call(const HostCall& call);
  /// Runs up to `count` frames, fewer when the input's budget is spent.
  void frames(long count);

 private:
  static bool parse(std::string_view line, HostCall& call, long& frameCount);

  rs_module* module_ = nullptr;
  int framesRun_ = 0;
};

}  // namespace fuzz
