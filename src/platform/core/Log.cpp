#include "platform/core/Log.h"

#include <map>

namespace rs {
namespace {

struct Receivers {
  std::map<int, Log::Receiver> byId;
  int nextId = 1;
};

Receivers& receivers() {
  static Receivers r;
  return r;
}

}  // namespace

const char* logKindName(LogKind kind) {
  switch (kind) {
    case LogKind::Log: return "log";
    case LogKind::Warning: return "warning";
    case LogKind::Assert: return "assert";
    case LogKind::Error: return "error";
    case LogKind::Exception: return "exception";
  }
  return "log";
}

void Log::info(std::string_view line) { write(line, LogKind::Log); }
void Log::warning(std::string_view line) { write(line, LogKind::Warning); }
void Log::assertion(std::string_view line) { write(line, LogKind::Assert); }
void Log::error(std::string_view line) { write(line, LogKind::Error); }
void Log::exception(std::string_view line) { write(line, LogKind::Exception); }

void Log::write(std::string_view line, LogKind kind) {
  const std::string text(line);
  const std::string trace = stackTrace();
  // Copy the ids first: a receiver may add or remove receivers while it runs, itself included, so each runs
  // from a copy that outlives its removal.
  std::vector<int> ids;
  for (const auto& [id, receiver] : receivers().byId) ids.push_back(id);
  for (int id : ids) {
    auto it = receivers().byId.find(id);
    if (it == receivers().byId.end()) continue;
    const Receiver receiver = it->second;
    receiver(text, trace, kind);
  }
}

int Log::addReceiver(Receiver receiver) {
  const int id = receivers().nextId++;
  receivers().byId.emplace(id, std::move(receiver));
  return id;
}

void Log::removeReceiver(int id) { receivers().byId.erase(id); }

void Log::reset() {
  receivers().byId.clear();
  contextStack_.clear();
}

std::string Log::stackTrace() {
  std::string trace;
  for (auto it = contextStack_.rbegin(); it != contextStack_.rend(); ++it) {
    trace += it->type;
    trace += '.';
    trace += it->operation;
    trace += '\n';
  }
  return trace;
}

}  // namespace rs
