// The engine log: every line goes to each registered receiver with a stack trace and its kind.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

enum class LogKind { Log, Warning, Assert, Error, Exception };

/// Name of a kind as it appears in output ("log", "warning", "assert", "error", "exception").
const char* logKindName(LogKind kind);

class Log {
 public:
  using Receiver = std::function<void(const std::string& line, const std::string& stackTrace, LogKind kind)>;

  /// Plain message.
  static void info(std::string_view line);
  static void warning(std::string_view line);
  static void assertion(std::string_view line);
  static void error(std::string_view line);
  /// A caught failure; `line` is what the system prints for it.
  static void exception(std::string_view line);
  static void write(std::string_view line, LogKind kind);

  /// Registers a receiver of every later line; returns an id for `removeReceiver`.
  static int addReceiver(Receiver receiver);
  static void removeReceiver(int id);
  /// Drops every receiver and the call context (module teardown).
  static void reset();

  /// The calls currently running, innermost first ("MainCanvas.showRecordPanal"), one a line: the stack trace.
  static std::string stackTrace();

 private:
  friend class LogScope;
  struct Frame {
    std::string_view type;
    std::string_view operation;
  };
  // The calls running, outermost first. Constant-initialised, so it is there before any scope opens.
  static inline std::vector<Frame> contextStack_;
};

/// Marks a named call as running for the lifetime of the scope, so log lines carry it as their trace.
/// Both views must outlive the scope (class names and operation names do). Opening and closing one is a push and a
/// pop, cheap enough for every component call of a frame.
class LogScope {
 public:
  LogScope(std::string_view type, std::string_view operation) : depth_(Log::contextStack_.size()) {
    Log::contextStack_.push_back({type, operation});
  }
  ~LogScope() {
    if (!Log::contextStack_.empty()) Log::contextStack_.pop_back();
  }
  LogScope(const LogScope&) = delete;
  LogScope& operator=(const LogScope&) = delete;

  /// Names the type whose call runs in this scope from now on (one scope for a phase that calls many components in
  /// turn); `type` must outlive the scope. No effect once the log was reset under it.
  void setType(std::string_view type) {
    if (depth_ < Log::contextStack_.size()) Log::contextStack_[depth_].type = type;
  }

 private:
  std::size_t depth_;  // where its frame sits in the stack
};

}  // namespace rs
