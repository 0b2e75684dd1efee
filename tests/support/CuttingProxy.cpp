/*
 * Relays TCP connections between a test's client and a local server, so that the test can break
 * them. One thread accepts; each forwarded connection gets two pump threads, one per direction.
 * Their sockets stay in a shared list, open until destruction, so cutting never hits a descriptor
 * number reused elsewhere.
 */
#include "support/CuttingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace rs::test {
namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A reset rather than an orderly end: the peer sees the connection lost, as when a link goes.
void reset(int socket) {
  linger hard{1, 0};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  // Shutting down wakes a pump blocked on this socket but leaves the descriptor open for its owner
  // to close.
  shutdown(socket, SHUT_RDWR);
}

}  // namespace

CuttingProxy::CuttingProxy(int targetPort) : targetPort_(targetPort) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system choose a free port, which getsockname reads back below.
  sockaddr_in address = loopback(0);
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 16);
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

// The order matters: once the acceptor has joined, no socket or pump can be added, so the cut
// reaches them all. Descriptors are closed only after the pumps have stopped using them.
CuttingProxy::~CuttingProxy() {
  stopping_ = true;
  shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  cut();
  for (std::thread& pump : pumps_) pump.join();
  close(listener_);
  for (int s : sockets_) close(s);
}

void CuttingProxy::cut() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int s : sockets_) reset(s);
}

void CuttingProxy::acceptLoop() {
  while (!stopping_) {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    if (refusing_ || stopping_) {
      reset(client);
      close(client);
      continue;
    }
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target = loopback(targetPort_);
    if (connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
      reset(client);
      close(client);
      close(server);
      continue;
    }
    ++forwarded_;
    std::lock_guard<std::mutex> lock(mutex_);
    sockets_.push_back(client);
    sockets_.push_back(server);
    pumps_.emplace_back([this, client, server] { pump(client, server); });
    pumps_.emplace_back([this, client, server] { pump(server, client); });
  }
}

void CuttingProxy::pump(int from, int to) {
  char buffer[16384];
  while (true) {
    const ssize_t n = recv(from, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    for (ssize_t sent = 0; sent < n;) {
      // send may take only part of the chunk, hence the loop. MSG_NOSIGNAL turns a vanished peer
      // into an error instead of a SIGPIPE that would end the process.
      const ssize_t m = send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
      if (m <= 0) {
        shutdown(from, SHUT_RDWR);
        return;
      }
      sent += m;
    }
  }
  // Closing both directions also ends the opposite pump, which reads from this socket.
  shutdown(to, SHUT_RDWR);
}

}  // namespace rs::test
