#include "support/HeldResolver.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// A held resolution lets go by itself after this long, so a test that fails does not hang.
constexpr std::chrono::seconds kLongestHold{10};

struct Hold {
  std::mutex mutex;
  std::condition_variable changed;
  bool active = false;    // a HeldResolver exists
  bool held = false;      // a resolution of the held name has begun
  bool released = false;  // the test let it go
  bool returned = false;  // it has returned
};

Hold& hold() {
  static Hold state;
  return state;
}

using Resolve = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

}  // namespace

// Shadows the C library's: the libraries the test links (libcurl, Boost.Asio) resolve through this one.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
  static const auto real = reinterpret_cast<Resolve>(dlsym(RTLD_NEXT, "getaddrinfo"));
  Hold& h = hold();
  std::unique_lock lock(h.mutex);
  if (!h.active || node == nullptr || std::strcmp(node, rs::test::HeldResolver::kHost) != 0) {
    lock.unlock();
    return real(node, service, hints, res);
  }
  h.held = true;
  h.changed.notify_all();
  h.changed.wait_for(lock, kLongestHold, [&] { return h.released; });
  h.returned = true;
  h.changed.notify_all();
  return EAI_NONAME;
}

namespace rs::test {

HeldResolver::HeldResolver() {
  Hold& h = hold();
  std::lock_guard lock(h.mutex);
  h.active = true;
  h.held = false;
  h.released = false;
  h.returned = false;
}

HeldResolver::~HeldResolver() {
  Hold& h = hold();
  std::unique_lock lock(h.mutex);
  h.released = true;
  h.changed.notify_all();
  h.changed.wait_for(lock, kLongestHold, [&] { return !h.held || h.returned; });
  h.active = false;
}

std::string HeldResolver::url(const std::string& path) { return std::string("http://") + kHost + path; }

bool HeldResolver::holding() const {
  Hold& h = hold();
  std::lock_guard lock(h.mutex);
  return h.held && !h.returned;
}

}  // namespace rs::test
