// Step routines: C++20 coroutines that wait clock seconds, frames or a condition, resumed by the engine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace rs {

using RoutineId = std::uint64_t;

/// What a suspended routine waits for before the engine resumes it.
struct RoutineWait {
  enum class Kind { None, Seconds, Frames, Condition } kind = Kind::None;
  double untilTime = 0.0;
  long untilFrame = 0;
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr failure;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { failure = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  /// Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// Awaitable that sets the routine's wait condition.
struct RoutineAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

/// Resumes the routine in the first frame whose clock time is at least `seconds` later.
RoutineAwaiter waitSeconds(double seconds);
/// Resumes the routine in the next frame.
RoutineAwaiter nextFrame();
/// Resumes the routine `frames` frames later (at least one).
RoutineAwaiter waitFrames(long frames);
/// Resumes the routine in the first frame in which `condition` holds (checked once per frame, after update).
/// g++ 12 destroys a temporary closure in a co_await expression twice: name a lambda that captures by value
/// (`auto loaded = [held] { ... }; co_await waitUntil(loaded);`) rather than writing it inside the co_await.
RoutineAwaiter waitUntil(std::function<bool()> condition);

}  // namespace rs
