#include "ScriptRunner.h"

#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "Module.h"
#include "PendingUploads.h"
#include "StateDump.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "platform/Widgets.h"

namespace {

struct Parsed {
  double time = 0.0;
  std::string command;
  std::string rest;
};

/// Splits off the first word; the rest keeps everything after one space, verbatim.
std::string takeWord(std::string& text) {
  const auto space = text.find(' ');
  std::string word = text.substr(0, space);
  text = space == std::string::npos ? std::string() : text.substr(space + 1);
  return word;
}

double parseTime(const std::string& word, int number) {
  try {
    std::size_t used = 0;
    const double t = std::stod(word, &used);
    if (used != word.size() || !(t >= 0.0)) throw std::invalid_argument("time");
    return t;
  } catch (const std::exception&) {
    throw ScriptError(number, "bad time \"" + word + "\"");
  }
}

bool matches(const rs::Widget& widget, const std::string& name) {
  if (widget.object().name() == name) return true;
  const std::string path = widgetPath(widget);
  return path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
         path[path.size() - name.size() - 1] == '/';
}

rs::SceneObject& findWidget(const std::string& name, int number) {
  if (name.empty()) throw ScriptError(number, "no widget named");
  std::vector<rs::Widget*> found;
  for (auto* w : allWidgets())
    if (matches(*w, name)) found.push_back(w);
  if (found.empty()) throw ScriptError(number, "no widget \"" + name + "\"");
  std::vector<rs::Widget*> active;
  for (auto* w : found)
    if (w->object().activeInHierarchy()) active.push_back(w);
  if (active.size() > 1) throw ScriptError(number, "several active widgets match \"" + name + "\"");
  return active.empty() ? found.front()->object() : active.front()->object();
}

void eachComponent(rs::SceneObject& object, void (rs::Component::*event)()) {
  auto components = object.components();
  for (const auto& c : components) rs::Engine::guarded(c->typeName(), "pointer", [&] { (c.get()->*event)(); });
}

}  // namespace

ScriptRunner::ScriptRunner(Module& module, HostOutput& output, RunnerOptions options)
    : module_(module), output_(output), options_(options) {}

void ScriptRunner::run(std::istream& script) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    if (!runLine(line, number)) break;
  }
  // A workout posted just before the end is delivered before the host closes the module.
  deliverPendingUploads();
}


void ScriptRunner::advanceTo(double seconds) {
  if (!options_.realtime) {
    module_.runUntil(seconds);
    return;
  }
  const auto start = std::chrono::steady_clock::now() - std::chrono::duration<double>(module_.time());
  while (module_.time() + 1e-9 < seconds) {
    module_.frame();
    std::this_thread::sleep_until(start + std::chrono::duration<double>(module_.time()));
  }
}

bool ScriptRunner::runLine(const std::string& raw, int number) {
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') return true;
  line = line.substr(first);
  Parsed p;
  p.time = parseTime(takeWord(line), number);
  p.command = takeWord(line);
  p.rest = line;
  if (p.time + 1e-9 < lastTime_) throw ScriptError(number, "time goes back");
  lastTime_ = p.time;
  advanceTo(p.time);

  if (p.command == "call") {
    std::string rest = p.rest;
    const std::string object = takeWord(rest);
    const std::string operation = takeWord(rest);
    if (object.empty() || operation.empty()) throw ScriptError(number, "call needs an object and an operation");
    module_.call(object, operation, rest);
  } else if (p.command == "click" || p.command == "press" || p.command == "release" || p.command == "leave" ||
             p.command == "submit") {
    pointer(p.command, p.rest, number);
  } else if (p.command == "type") {
    std::string rest = p.rest;
    const std::string widget = takeWord(rest);
    rs::SceneObject& object = findWidget(widget, number);
    auto* input = object.getComponent<rs::InputField>();
    if (!input) throw ScriptError(number, "\"" + widget + "\" is not a text input");
    if (!object.activeInHierarchy() || !input->interactable) {
      output_.line(module_.time(), "ignored", widget);
      return true;
    }
    rs::Engine::guarded("InputField", "type", [&] { input->type(rest); });
  } else if (p.command == "tap") {
    rs::Input::tap();
  } else if (p.command == "key") {
    if (p.rest.empty()) throw ScriptError(number, "key needs a name");
    rs::Input::pressKey(p.rest);
  } else if (p.command == "dump") {
    output_.line(module_.time(), "dump", dumpState());
  } else if (p.command == "end") {
    return false;
  } else {
    throw ScriptError(number, "unknown command \"" + p.command + "\"");
  }
  return true;
}

void ScriptRunner::pointer(const std::string& command, const std::string& widget, int number) {
  rs::SceneObject& object = findWidget(widget, number);
  auto* button = object.getComponent<rs::Button>();
  const bool usable = object.activeInHierarchy() && (!button || button->interactable);
  if (!usable) {
    output_.line(module_.time(), "ignored", widget);
    return;
  }
  if (command == "click") {
    if (!button) throw ScriptError(number, "\"" + widget + "\" is not a button");
    button->click();
  } else if (command == "press") {
    eachComponent(object, &rs::Component::onPointerDown);
  } else if (command == "release") {
    eachComponent(object, &rs::Component::onPointerUp);
  } else if (command == "leave") {
    eachComponent(object, &rs::Component::onPointerExit);
  } else if (command == "submit") {
    auto* input = object.getComponent<rs::InputField>();
    if (!input) throw ScriptError(number, "\"" + widget + "\" is not a text input");
    rs::Engine::guarded("InputField", "submit", [&] { input->submit(); });
  }
}
