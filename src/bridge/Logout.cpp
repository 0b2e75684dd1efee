#include "bridge/Logout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr std::size_t kMaxScreenLines = 21;
// Pending lines go out in writes of about this many bytes.
constexpr std::size_t kChunkBytes = 256 * 1024;

// Writes `data` to `fd`, going on after short writes; the number of bytes that reached the file.
std::size_t writeAll(int fd, const std::string& data) {
  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  return written;
}

}  // namespace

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

void Logout::start() { beginFile(); }

// The lines logged after the last frame (an upload failing during the host's closing wait) are written here.
void Logout::onDestroy() { writePending(); }

void Logout::beginFile() {
  if (!outpath.empty()) return;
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
  writePending();
  draw();
}

// One open of the file for all of the frame's lines. A failed write ends the frame's writing: the lines it did not
// reach stay pending, and of the line it cut only the part not written, so the file gets every line once, in order.
void Logout::writePending() {
  if (mWriteTxt.empty()) return;
  beginFile();
  const int fd = ::open(outpath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;  // everything stays pending for the next frame
  std::size_t done = 0;
  std::string chunk;
  while (done < mWriteTxt.size()) {
    chunk.clear();
    std::size_t end = done;
    for (; end < mWriteTxt.size() && chunk.size() < kChunkBytes; ++end) {
      chunk += mWriteTxt[end];
      chunk += '\n';
    }
    const std::size_t written = writeAll(fd, chunk);
    if (written < chunk.size()) {
      done = keepUnwritten(done, written);
      break;
    }
    done = end;
  }
  ::close(fd);
  mWriteTxt.erase(mWriteTxt.begin(), mWriteTxt.begin() + static_cast<std::ptrdiff_t>(done));
}

// `written` bytes of the lines from `first` on reached the file: the number of lines done, the one cut keeping its
// unwritten part (its text may be all written and its line break not, leaving it empty).
std::size_t Logout::keepUnwritten(std::size_t first, std::size_t written) {
  std::size_t line = first;
  while (written > mWriteTxt[line].size()) {
    written -= mWriteTxt[line].size() + 1;
    ++line;
  }
  mWriteTxt[line].erase(0, written);
  return line;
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
