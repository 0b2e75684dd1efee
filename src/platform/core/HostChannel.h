// The two text channels to the host app: calls by name coming in, messages going out.
#pragma once

#include <functional>
#include <string>

namespace rs {

class HostChannel {
 public:
  using Sink = std::function<void(const std::string& message)>;
  /// Where outbound messages go (the host's callback); none drops them.
  static void setSink(Sink sink);
  /// Sends one message to the host, unchanged. False when no host listens.
  static bool send(const std::string& message);
  /// Queues a call of `operation` on the object named `objectName`; it runs at the start of the next frame.
  static void call(std::string objectName, std::string operation, std::string argument);
};

}  // namespace rs
