#include "bridge/Logout.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Application.h"
#include "platform/SceneObject.h"
#include "platform/Widgets.h"

namespace {
constexpr std::size_t kMaxScreenLines = 21;
}

const std::vector<rs::Operation<Logout>>& Logout::operations() {
  static const std::vector<rs::Operation<Logout>> table;
  return table;
}

Logout& Logout::create() {
  rs::SceneObject& holder = rs::SceneObject::create("Logout");
  holder.markPersistent();
  auto& canvas = holder.addComponent<rs::Canvas>();
  canvas.place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  rs::SceneObject& linesObject = rs::SceneObject::create("logLines", &holder);
  auto& lines = linesObject.addComponent<rs::Text>();
  lines.place({0, 1}, {0.5f, 1}, {0, 1}, {10, -10}, {0, 600});
  lines.color = {1, 0, 0, 1};
  lines.fontSize = 24;
  return holder.addComponent<Logout>();
}

void Logout::reset() {
  mLines.clear();
  mWriteTxt.clear();
}

Logout::~Logout() {
  if (receiver_) rs::Log::removeReceiver(receiver_);
}

// The loading screen logs while its scene is being built, before any frame runs: the copier listens from its
// creation on, and emptying the file at start only drops what an earlier run wrote.
void Logout::awake() {
  receiver_ = rs::Log::addReceiver(
      [this](const std::string& line, const std::string& trace, rs::LogKind kind) { HandleLog(line, trace, kind); });
}

void Logout::start() {
  outpath = rs::Application::persistentDataPath() + "/outLog.txt";
  std::error_code ignored;
  std::filesystem::remove(outpath, ignored);
}

void Logout::HandleLog(const std::string& logString, const std::string& stackTrace, rs::LogKind type) {
  mWriteTxt.push_back(logString);
  if (type != rs::LogKind::Error && type != rs::LogKind::Exception) return;
  Log({logString});
  Log({stackTrace});
}

void Logout::Log(const std::vector<std::string>& objs) {
  std::string line;
  for (std::size_t i = 0; i < objs.size(); ++i) {
    if (i > 0) line += ", ";
    line += objs[i];
  }
  if (mLines.size() >= kMaxScreenLines) mLines.erase(mLines.begin());
  mLines.push_back(std::move(line));
}

void Logout::update() {
  while (!mWriteTxt.empty()) {
    std::ofstream file(outpath, std::ios::app | std::ios::binary);
    if (!file) return;  // the rest stays pending for the next frame
    file << mWriteTxt.front() << '\n';
    file.close();
    if (!file) return;
    mWriteTxt.erase(mWriteTxt.begin());
  }
  draw();
}

void Logout::draw() {
  auto* linesObject = object().findChild("logLines");
  auto* text = linesObject ? linesObject->getComponent<rs::Text>() : nullptr;
  if (!text) return;
  std::string shown;
  for (const auto& line : mLines) {
    if (!shown.empty()) shown += '\n';
    shown += line;
  }
  text->text = std::move(shown);
}
