// Test helper: a host name whose resolution blocks until the test lets it go, as a name server that is slow to
// answer makes it. The process's getaddrinfo is replaced while a HeldResolver exists; every other name resolves
// as usual.
#pragma once

#include <string>

namespace rs::test {

class HeldResolver {
 public:
  /// The name that is held; it never resolves, it fails once let go.
  static constexpr const char* kHost = "held.resolver.invalid";

  HeldResolver();
  /// Lets a held resolution go and waits for it to return.
  ~HeldResolver();
  HeldResolver(const HeldResolver&) = delete;
  HeldResolver& operator=(const HeldResolver&) = delete;

  /// "http://held.resolver.invalid" followed by `path`.
  static std::string url(const std::string& path);

  /// True while a resolution of kHost is held and has not returned.
  bool holding() const;
};

}  // namespace rs::test
