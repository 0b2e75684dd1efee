#include "kits/workout/TcxExports.h"

#include <libxml/parser.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

#include "bridge/AppToScene.h"
#include "bridge/TextFormat.h"
#include "kits/workout/TcxFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/WorkerThread.h"
#include "platform/net/NetworkService.h"

namespace {

// Past this, an account's part of a file name is cut and followed by a hash of the whole account.
constexpr std::size_t kLongestAccountPart = 64;

struct Exports {
  std::filesystem::path folder;
  bool tellHost = false;
  std::string newest;
  std::unique_ptr<rs::NetworkService::ClientToken> token;  // completions of a closed module are dropped
  std::unique_ptr<rs::WorkerThread> worker;
};

Exports& exports() {
  static Exports e;
  return e;
}

std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

bool plain(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string accountPart(const std::string& accountId) {
  std::string out;
  for (unsigned char c : accountId) {
    if (plain(c)) {
      out += static_cast<char>(c);
      continue;
    }
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", c);
    out += escaped;
  }
  if (out.size() <= kLongestAccountPart) return out;
  char hash[20];
  std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(fnv1a(accountId)));
  return out.substr(0, kLongestAccountPart - 17) + hash;
}

// The workout's start: its record's start time, or, when that is no time, the moment it ends less its duration.
std::time_t startOf(const WorkoutSnapshot& workout) {
  if (const auto start = TcxFile::parseLocalTime(workout.record.startTime)) return *start;
  const auto end = TcxFile::parseLocalTime(workout.endTime);
  const std::time_t last = end ? *end : std::time(nullptr);
  long duration = 0;
  if (isInt(workout.record.sumDuration)) duration = parseInt(workout.record.sumDuration);
  return last - duration;
}

void finished(const std::filesystem::path& file, const std::string& failure) {
  if (!failure.empty()) {
    rs::Log::error("训练文件写入失败: " + failure);
    return;
  }
  auto& e = exports();
  e.newest = file.string();
  rs::Log::info("训练文件已写入: " + e.newest);
  if (e.tellHost) AppToScene::tellTcxFile(e.newest);
}

}  // namespace

void TcxExports::open(const std::string& dataDir, bool tellHost) {
  close();
  xmlInitParser();
  auto& e = exports();
  e.folder = std::filesystem::absolute(std::filesystem::path(dataDir) / kFolder);
  e.tellHost = tellHost;
  e.newest.clear();
  e.token = std::make_unique<rs::NetworkService::ClientToken>();
  e.worker = std::make_unique<rs::WorkerThread>();
}

void TcxExports::close() {
  auto& e = exports();
  e.worker.reset();
  e.token.reset();
  e.folder.clear();
}

std::filesystem::path TcxExports::write(const WorkoutSnapshot& workout) {
  auto& e = exports();
  if (!e.worker || !rs::Engine::exists()) return {};
  const std::time_t start = startOf(workout);
  const std::filesystem::path file =
      e.folder / fileName(TcxFile::localTimeText(start), workout.accountId);
  rs::NetworkService& completions = rs::Engine::get().network();
  e.worker->post([workout, start, file, &completions, ref = e.token->ref()] {
    std::string failure;
    try {
      failure = TcxFile::write(workout, start, file);
    } catch (const std::exception& error) {
      failure = file.string() + ": " + error.what();
    }
    completions.post(ref, [file, failure] { finished(file, failure); });
  });
  return file;
}

const std::string& TcxExports::newestFile() { return exports().newest; }

std::size_t TcxExports::writing() { return exports().worker ? exports().worker->pending() : 0; }

void TcxExports::finishWriting() {
  if (exports().worker) exports().worker->drain();
}

std::string TcxExports::fileName(const std::string& startTime, const std::string& accountId) {
  std::string time;
  for (char c : startTime) time += c == ' ' ? '_' : c == ':' ? '-' : c;
  return time + "_" + accountPart(accountId) + ".tcx";
}
