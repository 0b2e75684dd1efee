/*
 * Plays a text script against the module, one line at a time. A line holds a time, a command and
 * the rest; `runLine` splits it, runs the module up to that time through `advanceTo`, and only
 * then carries out the command, so a command meets the state left by the frames before it.
 * `lastTime_` lasts from line to line and keeps the times from going back. A false from
 * `advanceTo` or from `end` passes up through `runLine` and stops `run`, while a line that cannot
 * be carried out throws `ScriptError` with its number.
 */
#include "ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <thread>
#include <vector>

#include "HostViewer.h"
#include "PendingUploads.h"
#include "PointerActions.h"
#include "StateDump.h"
#include "module/Module.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

struct Parsed {
  double time = 0.0;
  std::string command;
  std::string rest;
};

// The longest module-clock time a script may name: one day. Beyond it (1e300, "inf") the run would never end.
constexpr double kMaxTime = 24.0 * 60.0 * 60.0;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

/// Splits off the first word, after any blanks before it; the rest keeps everything after the one blank that ends
/// the word, verbatim.
std::string takeWord(std::string& text) {
  const auto start = std::find_if_not(text.begin(), text.end(), isBlank);
  const auto end = std::find_if(start, text.end(), isBlank);
  std::string word(start, end);
  // `end + 1` drops one blank only: "type Name  hi" gives up "type", then "Name", and leaves " hi"
  // with its leading blank. The word is copied before this assignment because both iterators point
  // into `text`.
  text = end == text.end() ? std::string() : std::string(end + 1, text.end());
  return word;
}

std::string trimmed(const std::string& text) {
  const auto start = std::find_if_not(text.begin(), text.end(), isBlank);
  // The backward search stops at `start`, so a text of blanks alone gives an empty string instead
  // of crossing iterators.
  const auto end = std::find_if_not(text.rbegin(), std::make_reverse_iterator(start), isBlank).base();
  return std::string(start, end);
}

/// The word as an error shows it: bytes that would not show (controls, anything not ASCII) as \xNN.
std::string visible(const std::string& word) {
  std::string out;
  // Unsigned, so that a byte such as 0xEF prints as \xef; as a negative char it would be widened
  // to more digits than `escaped` holds.
  for (unsigned char c : word) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
    out += escaped;
  }
  return out;
}

double parseTime(const std::string& word, int number) {
  double t = 0.0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), t);
  // `from_chars` stops at the first character that does not fit, so "1.5s" yields 1.5 without an
  // error; comparing `end` with the word's end rejects it.
  const bool complete = !word.empty() && ec == std::errc() && end == word.data() + word.size();
  if (!complete || !std::isfinite(t) || t < 0.0 || t > kMaxTime)
    throw ScriptError(number, "bad time \"" + visible(word) + "\" (a time is 0 to 86400 seconds of module clock)");
  return t;
}

bool matches(const rs::Widget& widget, const std::string& name) {
  if (widget.object().name() == name) return true;
  const std::string path = widgetPath(widget);
  // The whole path a dump prints, or a suffix of it that starts at an object's name.
  if (path == name) return true;
  // "Menu/Play" matches "Root/Menu/Play", but "enu/Play" does not, since the character before the
  // suffix must be a slash. The size test comes first and keeps that index from going below zero.
  return path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
         path[path.size() - name.size() - 1] == '/';
}

rs::SceneObject& findWidget(const std::string& name, int number) {
  if (name.empty()) throw ScriptError(number, "no widget named");
  std::vector<rs::Widget*> found;
  for (auto* w : allWidgets())
    if (matches(*w, name)) found.push_back(w);
  if (found.empty()) throw ScriptError(number, "no widget \"" + name + "\"");
  // A single active match wins over inactive ones of the same name. With none active the first one
  // found is returned, which lets `type` report the line as ignored instead of failing.
  std::vector<rs::Widget*> active;
  for (auto* w : found)
    if (w->object().activeInHierarchy()) active.push_back(w);
  if (active.size() > 1) throw ScriptError(number, "several active widgets match \"" + name + "\"");
  return active.empty() ? found.front()->object() : active.front()->object();
}

}  // namespace

ScriptRunner::ScriptRunner(Module& module, HostOutput& output, RunnerOptions options)
    : module_(module), output_(output), options_(options) {}

bool ScriptRunner::run(std::istream& script) {
  std::string line;
  int number = 0;
  bool toTheEnd = true;
  while (std::getline(script, line)) {
    // Blank and comment lines count too, so the number in an error is the line's place in the
    // script.
    ++number;
    // A byte-order mark some editors put before the first line is not part of its time.
    if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    if (!runLine(line, number)) {
      toTheEnd = false;
      break;
    }
  }
  // `getline` ends the loop alike at the end of the script and on a read failure; `bad()` tells
  // them apart, and the failure belongs to the line after the last one read.
  if (script.bad()) throw ScriptError(number + 1, "the script could not be read");
  // A workout posted just before the end is delivered before the host closes the module.
  deliverPendingUploads();
  return toTheEnd;
}

bool ScriptRunner::advanceTo(double seconds) {
  // A viewer that is not active counts as none here, so without real-time mode the whole span runs
  // in one call.
  HostViewer* viewer = options_.viewer && options_.viewer->active() ? options_.viewer : nullptr;
  if (!options_.realtime && !viewer) {
    module_.runUntil(seconds);
    return true;
  }
  // Frame by frame, as the engine's own run does (at least one frame once), so the viewer sees each of them.
  const auto start = std::chrono::steady_clock::now() - std::chrono::duration<double>(module_.time());
  bool first = module_.engine().frameCount() < 0;
  // The small tolerance keeps rounding in the summed frame times from adding a frame: a clock at
  // 0.9999999999 has reached 1.0.
  while (first || module_.time() + 1e-9 < seconds) {
    first = false;
    module_.frame();
    if (viewer && !viewer->afterFrame()) return false;
    // Sleeping until an absolute moment, not for a frame's length, lets quick frames make up for a
    // slow one within this call.
    if (options_.realtime) std::this_thread::sleep_until(start + std::chrono::duration<double>(module_.time()));
  }
  return true;
}

bool ScriptRunner::runLine(const std::string& raw, int number) {
  std::string line = raw;
  // `getline` removes only the line feed; a carriage return left behind would become part of the
  // last word.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') return true;
  line = line.substr(first);
  Parsed p;
  p.time = parseTime(takeWord(line), number);
  p.command = takeWord(line);
  p.rest = line;
  if (p.command.empty()) throw ScriptError(number, "a command must follow the time");
  // Equal times are allowed, so several commands can run at the same moment: 2.0 after 2.0 passes,
  // 1.9 after 2.0 throws.
  if (p.time + 1e-9 < lastTime_) throw ScriptError(number, "time goes back");
  lastTime_ = p.time;
  // The clock moves before the command is looked at, so even an unknown command throws only after
  // the frames up to its time have run.
  if (!advanceTo(p.time)) return false;

  if (p.command == "call") {
    std::string rest = p.rest;
    const std::string object = takeWord(rest);
    const std::string operation = takeWord(rest);
    if (object.empty() || operation.empty()) throw ScriptError(number, "call needs an object and an operation");
    // The argument goes over untrimmed, with any trailing blanks, and may be empty.
    module_.call(object, operation, rest);
  } else if (p.command == "click" || p.command == "press" || p.command == "release" || p.command == "leave" ||
             p.command == "submit") {
    pointer(p.command, trimmed(p.rest), number);
  } else if (p.command == "type") {
    std::string rest = p.rest;
    const std::string widget = takeWord(rest);
    rs::SceneObject& object = findWidget(widget, number);
    auto* input = object.getComponent<rs::InputField>();
    // The wrong kind of widget is an error in the script and ends the run; an inactive or
    // non-interactable input is a state of the scene, so it is only reported and the script goes
    // on.
    if (!input) throw ScriptError(number, "\"" + widget + "\" is not a text input");
    if (!object.activeInHierarchy() || !input->interactable) {
      output_.line(module_.time(), "ignored", widget);
      return true;
    }
    rs::Engine::guarded("InputField", "type", [&] { input->type(rest); });
  } else if (p.command == "tap") {
    rs::Input::tap();
  } else if (p.command == "key") {
    const std::string key = trimmed(p.rest);
    if (key.empty()) throw ScriptError(number, "key needs a name");
    rs::Input::pressKey(key);
  } else if (p.command == "snapshot") {
    const std::string file = trimmed(p.rest);
    if (file.empty()) throw ScriptError(number, "snapshot needs a file");
    if (!options_.viewer) throw ScriptError(number, "snapshots are not available");
    options_.viewer->snapshot(file);
  } else if (p.command == "dump") {
    output_.line(module_.time(), "dump", dumpState());
  } else if (p.command == "end") {
    // The frames up to this line's time have already run, so "5 end" still plays the workout to 5
    // seconds.
    return false;
  } else {
    throw ScriptError(number, "unknown command \"" + p.command + "\"");
  }
  return true;
}

void ScriptRunner::pointer(const std::string& command, const std::string& widget, int number) {
  rs::SceneObject& object = findWidget(widget, number);
  // An ignored action is written to the output and the script continues; only a widget of the
  // wrong kind throws.
  switch (applyPointer(object, command)) {
    case PointerResult::Done: return;
    case PointerResult::Ignored: output_.line(module_.time(), "ignored", widget); return;
    case PointerResult::WrongKind:
      throw ScriptError(number, "\"" + widget + "\" is not " + (command == "click" ? "a button" : "a text input"));
  }
}
