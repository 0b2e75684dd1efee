/*
 * Serves prepared byte strings as HTTP answers on a loopback port, from one background thread that
 * takes connections one after another. serve() swaps in a new list of answers under the mutex and
 * restarts the count; each connection then has its request read, takes the next answer and is
 * closed. Answers go out as they stand, well formed or not, except for lines that begin with
 * "location:", which serve() points back at this server so that the following request arrives here
 * too.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

// How long a connection may keep the server waiting for the rest of its request, in milliseconds.
constexpr int kReadWaitMs = 1000;
// Request bytes read at most: the module's requests are small.
constexpr std::size_t kMaxRequestBytes = 1 << 20;

// Also true when the peer has hung up; the recv() that follows then returns 0 and ends the read.
bool waitReadable(int socket, int milliseconds) {
  pollfd entry{socket, POLLIN, 0};
  return ::poll(&entry, 1, milliseconds) > 0;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The length the request's head announces for its body; 0 when none.
std::size_t contentLength(const std::string& head) {
  std::size_t start = 0;
  while (start < head.size()) {
    std::size_t end = head.find('\n', start);
    if (end == std::string::npos) end = head.size();
    const std::string_view line(head.data() + start, end - start);
    // 15 is the length of "content-length:". The number is read beyond the view, which is fine
    // because the head is a NUL-terminated string; text that is no number gives 0.
    if (startsWithNoCase(line, "content-length:")) return std::strtoul(line.data() + 15, nullptr, 10);
    start = end + 1;
  }
  return 0;
}

// Reads the request's head and body, so that the answer does not meet a half-read request (which would reset
// the connection under libcurl's feet).
void readRequest(int connection) {
  std::string request;
  char buffer[4096];
  std::size_t headEnd = std::string::npos;
  std::size_t wanted = 0;
  while (request.size() < kMaxRequestBytes && waitReadable(connection, kReadWaitMs)) {
    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<std::size_t>(got));
    if (headEnd == std::string::npos) {
      // Searched from the start each time, since the blank line may be split between two reads.
      headEnd = request.find("\r\n\r\n");
      if (headEnd == std::string::npos) continue;
      headEnd += 4;
      // A head of 120 bytes announcing 30 makes 150 wanted. The cap keeps a huge announced length
      // from overflowing the sum.
      wanted = headEnd + std::min(contentLength(request.substr(0, headEnd)), kMaxRequestBytes);
    }
    if (request.size() >= wanted) return;
  }
}

void sendAll(int connection, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection the
    // client has closed into an error return instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

// Gives at least one answer: empty input makes a single empty one, and a separator at the very end
// adds an empty one after it.
std::vector<std::string> LoopbackHttpServer::answersIn(std::string_view input) {
  std::vector<std::string> answers;
  while (true) {
    const std::size_t end = input.find(kAnswerSeparator);
    answers.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) return answers;
    input.remove_prefix(end + kAnswerSeparator.size());
  }
}

LoopbackHttpServer& LoopbackHttpServer::shared() {
  static LoopbackHttpServer server;
  if (!server.listening()) {
    std::fprintf(stderr, "no loopback port to serve HTTP answers on\n");
    std::abort();
  }
  return server;
}

LoopbackHttpServer::LoopbackHttpServer() {
  // A proxy from the environment would take the module's requests somewhere else.
  ::setenv("no_proxy", "*", 1);
  ::setenv("NO_PROXY", "*", 1);
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return;
  // The port stays 0, so the system picks a free one and getsockname() reads it back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    listener_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
  // Started last, once the listener and port that the loop and url() use are set.
  thread_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stopping_ = true;
  // The loop must have ended before its listener is closed. When idle it notices the flag within
  // about 50 ms.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::serve(std::vector<std::string> answers) {
  for (std::string& answer : answers) {
    std::string pointed;
    std::size_t start = 0;
    while (start < answer.size()) {
      std::size_t end = answer.find('\n', start);
      end = end == std::string::npos ? answer.size() : end + 1;
      const std::string_view line(answer.data() + start, end - start);
      // Body lines are matched as well as headers. The replacement brings its own line ending,
      // while other lines are copied with theirs.
      if (startsWithNoCase(line, "location:")) {
        pointed += "Location: " + url("/redirected") + "\r\n";
      } else {
        pointed += line;
      }
      start = end;
    }
    answer = std::move(pointed);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  answers_ = std::move(answers);
  answered_ = 0;
}

int LoopbackHttpServer::answered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return answered_;
}

std::string LoopbackHttpServer::nextAnswer() {
  std::lock_guard<std::mutex> lock(mutex_);
  const int index = answered_++;
  if (answers_.empty()) return {};
  // With two answers, successive connections get the first, the second, then the second again.
  return answers_[std::min<std::size_t>(static_cast<std::size_t>(index), answers_.size() - 1)];
}

void LoopbackHttpServer::acceptLoop() {
  while (!stopping_) {
    // The short wait lets the loop look at stopping_ even when nobody connects.
    if (!waitReadable(listener_, 50)) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    answer(connection);
    ::close(connection);
  }
}

void LoopbackHttpServer::answer(int connection) {
  readRequest(connection);
  sendAll(connection, nextAnswer());
  // The request was read to its end, so closing sends an orderly end after the answer, not a reset.
  ::shutdown(connection, SHUT_WR);
}

}  // namespace fuzz
