#include "kits/workout/TcxExports.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <memory>

#include "bridge/AppToScene.h"
#include "bridge/TextFormat.h"
#include "kits/workout/FitFile.h"
#include "kits/workout/TcxFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/WorkerThread.h"
#include "platform/net/NetworkService.h"

namespace {

// Past this, an account's part of a file name is cut and followed by a hash of the whole account.
constexpr std::size_t kLongestAccountPart = 64;

// A workout's second and later files of one name get "-2", "-3" … before the extension; past this many, none.
constexpr int kMostNamesTried = 1000;

struct Exports {
  std::filesystem::path folder;
  bool tellHost = false;
  std::string newest;
  std::string newestFit;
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

// Creates `file` empty unless it exists, so no other workout (of this module or another) takes its name.
// 1 when created, 0 when it exists, -1 when it cannot be made.
int createExclusively(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::close(fd);
    return 1;
  }
  return errno == EEXIST ? 0 : -1;
}

// The pair of names a workout's files take: `stem` with ".tcx" and ".fit", or with "-2" … before them when a file
// of the name is there, both created empty at once. Empty paths when none could be made.
TcxExports::Names reserve(const std::filesystem::path& folder, const std::string& stem) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (int n = 1; n <= kMostNamesTried; ++n) {
    const std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
    const std::filesystem::path tcx = folder / (name + ".tcx");
    const std::filesystem::path fit = folder / (name + ".fit");
    const int madeTcx = createExclusively(tcx);
    if (madeTcx < 0) break;
    if (madeTcx == 0) continue;
    const int madeFit = createExclusively(fit);
    if (madeFit == 1) return {tcx, fit};
    std::filesystem::remove(tcx, ec);
    if (madeFit < 0) break;
  }
  const std::string why = std::strerror(errno);
  rs::Log::error("训练文件写入失败: no free name for " + (folder / stem).string() + ": " + why);
  return {};
}

// What the writing thread does with one workout: both files, each in place of its empty reservation; a file that
// fails leaves no empty one behind.
std::string writeBoth(const WorkoutSnapshot& workout, std::time_t start, const TcxExports::Names& names) {
  std::string failure;
  try {
    failure = TcxFile::write(workout, start, names.tcx);
    const std::string fit = FitFile::write(workout, start, names.fit);
    if (!fit.empty()) failure += (failure.empty() ? "" : "; ") + fit;
  } catch (const std::exception& error) {
    failure = names.tcx.string() + ": " + error.what();
  }
  std::error_code ec;
  for (const auto& file : {names.tcx, names.fit})
    if (std::filesystem::exists(file, ec) && std::filesystem::file_size(file, ec) == 0)
      std::filesystem::remove(file, ec);
  return failure;
}

void finished(const TcxExports::Names& names, const std::string& failure) {
  if (!failure.empty()) {
    rs::Log::error("训练文件写入失败: " + failure);
    return;
  }
  auto& e = exports();
  e.newest = names.tcx.string();
  e.newestFit = names.fit.string();
  rs::Log::info("训练文件已写入: " + e.newest + ", " + e.newestFit);
  if (!e.tellHost) return;
  AppToScene::tellTcxFile(e.newest);
  AppToScene::tellFitFile(e.newestFit);
}

}  // namespace

void TcxExports::open(const std::string& dataDir, bool tellHost) {
  close();
  xmlInitParser();
  auto& e = exports();
  e.folder = std::filesystem::absolute(std::filesystem::path(dataDir) / kFolder);
  e.tellHost = tellHost;
  e.newest.clear();
  e.newestFit.clear();
  e.token = std::make_unique<rs::NetworkService::ClientToken>();
  e.worker = std::make_unique<rs::WorkerThread>();
}

void TcxExports::close() {
  auto& e = exports();
  e.worker.reset();
  e.token.reset();
  e.folder.clear();
}

std::filesystem::path TcxExports::write(WorkoutSnapshot workout) {
  auto& e = exports();
  if (!e.worker || !rs::Engine::exists()) return {};
  const std::time_t start = startOf(workout);
  std::string stem = fileName(TcxFile::localTimeText(start), workout.accountId);
  stem.resize(stem.size() - 4);
  const Names names = reserve(e.folder, stem);
  if (names.tcx.empty()) return {};
  rs::NetworkService& completions = rs::Engine::get().network();
  // The workout moves to the writing thread: a long one's track is not held twice.
  e.worker->post([workout = std::move(workout), start, names, &completions, ref = e.token->ref()] {
    const std::string failure = writeBoth(workout, start, names);
    completions.post(ref, [names, failure] { finished(names, failure); });
  });
  return names.tcx;
}

const std::string& TcxExports::newestFile() { return exports().newest; }

const std::string& TcxExports::newestFitFile() { return exports().newestFit; }

std::size_t TcxExports::writing() { return exports().worker ? exports().worker->pending() : 0; }

void TcxExports::finishWriting() {
  if (exports().worker) exports().worker->drain();
}

std::string TcxExports::fileName(const std::string& startTime, const std::string& accountId) {
  std::string time;
  for (char c : startTime) time += c == ' ' ? '_' : c == ':' ? '-' : c;
  return time + "_" + accountPart(accountId) + ".tcx";
}
