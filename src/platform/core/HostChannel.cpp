#include "platform/core/HostChannel.h"

#include "platform/core/Engine.h"

namespace rs {
namespace {

HostChannel::Sink& sink() {
  static HostChannel::Sink s;
  return s;
}

}  // namespace

void HostChannel::setSink(Sink s) { sink() = std::move(s); }

bool HostChannel::send(const std::string& message) {
  if (!sink()) return false;
  sink()(message);
  return true;
}

void HostChannel::call(std::string objectName, std::string operation, std::string argument) {
  Engine::get().queueHostCall(std::move(objectName), std::move(operation), std::move(argument));
}

}  // namespace rs
