// Test fixture for the engine layer: a fresh engine on the virtual clock, the log captured, a journal of
// frame-stamped notes and a probe component that writes to it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/HostChannel.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"

namespace rs::test {

/// Notes stamped with the frame they were made in (-1 before the first frame).
class Journal {
 public:
  struct Entry {
    long frame;
    std::string text;
  };

  void note(std::string text) { entries_.push_back({Time::frameCount(), std::move(text)}); }
  void clear() { entries_.clear(); }
  const std::vector<Entry>& entries() const { return entries_; }

  /// The notes of one frame, in the order they were made.
  std::vector<std::string> in(long frame) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
      if (e.frame == frame) out.push_back(e.text);
    return out;
  }
  /// The frames in which `text` was noted, one per note.
  std::vector<long> framesOf(std::string_view text) const {
    std::vector<long> out;
    for (const auto& e : entries_)
      if (e.text == text) out.push_back(e.frame);
    return out;
  }
  int count(std::string_view text) const { return static_cast<int>(framesOf(text).size()); }
  /// Position of the first note `text`, or -1.
  int indexOf(std::string_view text) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].text == text) return static_cast<int>(i);
    return -1;
  }

 private:
  std::vector<Entry> entries_;
};

/// A component that notes each engine callback as "<label>:<event>" and runs optional hooks.
/// Its named operations "ping", "tick", "tock" note their name (and argument) and run `handlers[name]`;
/// "fail" throws unless a handler replaces it.
class Probe : public Behaviour<Probe> {
 public:
  static constexpr std::string_view kTypeName = "Probe";
  static const std::vector<Operation<Probe>>& operations() {
    static const std::vector<Operation<Probe>> table = {
        {"ping", [](Probe& p, const std::string& a) { p.run("ping", a); }},
        {"tick", [](Probe& p, const std::string& a) { p.run("tick", a); }},
        {"tock", [](Probe& p, const std::string& a) { p.run("tock", a); }},
        {"fail", [](Probe& p, const std::string& a) { p.run("fail", a); }},
    };
    return table;
  }

  explicit Probe(Journal* journal = nullptr, std::string label = {}) : journal_(journal), label_(std::move(label)) {}

  std::function<void()> onAwake, onStart, onUpdate, onFixed, onLate, onDestroyed;
  std::map<std::string, std::function<void(const std::string&)>, std::less<>> handlers;
  /// The last argument an operation received.
  std::string lastArgument;

  void awake() override { hook("awake", onAwake); }
  void start() override { hook("start", onStart); }
  void update() override { hook("update", onUpdate); }
  void fixedUpdate() override { hook("fixedUpdate", onFixed); }
  void lateUpdate() override { hook("lateUpdate", onLate); }
  void onDestroy() override { hook("onDestroy", onDestroyed); }

  void note(const std::string& event) {
    if (journal_) journal_->note(label_.empty() ? event : label_ + ":" + event);
  }

 private:
  void hook(const std::string& event, const std::function<void()>& fn) {
    note(event);
    if (fn) fn();
  }
  void run(std::string_view op, const std::string& argument) {
    lastArgument = argument;
    note(std::string(op));
    if (auto it = handlers.find(op); it != handlers.end()) {
      it->second(argument);
      return;
    }
    if (op == "fail") throw std::runtime_error("boom");
  }

  Journal* journal_;
  std::string label_;
};

struct LoggedLine {
  std::string line;
  std::string trace;
  LogKind kind;
};

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() {
    Screen::setSize(1920, 1080);
    Screen::setOrientation(ScreenOrientation::LandscapeLeft);
    logId_ = Log::addReceiver([this](const std::string& line, const std::string& trace, LogKind kind) {
      logged.push_back({line, trace, kind});
    });
    engine_.emplace();
  }
  ~EngineFixture() override {
    engine_.reset();
    Log::removeReceiver(logId_);
    HostChannel::setSink({});
  }

  Engine& engine() { return *engine_; }
  /// Replaces the engine by a fresh one with `settings` (the old one's objects are destroyed first).
  void restartEngine(EngineSettings settings) {
    engine_.reset();
    engine_.emplace(settings);
  }

  void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine().frame();
  }
  /// Runs frames until the clock reaches `seconds` (the first frame, at 0 s, runs in any case).
  void runUntil(double seconds) { engine().runUntil(seconds); }

  /// Lines of `kind` that contain `text`.
  std::vector<LoggedLine> linesOf(LogKind kind, std::string_view text = {}) const {
    std::vector<LoggedLine> out;
    for (const auto& l : logged)
      if (l.kind == kind && l.line.find(text) != std::string::npos) out.push_back(l);
    return out;
  }
  int countOf(LogKind kind, std::string_view text = {}) const { return static_cast<int>(linesOf(kind, text).size()); }

  std::vector<LoggedLine> logged;
  Journal journal;

 private:
  int logId_ = 0;
  std::optional<Engine> engine_;
};

}  // namespace rs::test
