/*
 * Runs a node service as a child process, learns its port from the first line it prints, and then
 * reaches it through HTTP requests, signals and a records file. Construction blocks until that
 * line has come or the wait has failed; a failure leaves port_ at 0 and a reason in startError_
 * instead of throwing. For the sport-data service a temporary file is created first, its path is
 * handed over as an argument, and records reads it back.
 */
#include "support/PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <utility>

#include <curl/curl.h>

namespace rs::test {
namespace {

using Clock = std::chrono::steady_clock;

std::string makeRecordsFile() {
  char path[] = "/tmp/ridescene-peer-XXXXXX.jsonl";
  // The 6 is the length of ".jsonl", which follows the six X characters that mkstemps replaces.
  // The file is created at once, so the name stays taken after the descriptor is closed.
  const int fd = mkstemps(path, 6);
  if (fd < 0) return {};
  close(fd);
  return path;
}

// Returning fewer bytes than were passed in would make libcurl abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

PeerProcess::PeerProcess(double startSeconds) { startSportService(startSeconds); }

PeerProcess::PeerProcess(PeerTls tls, double startSeconds) : tls_(std::move(tls)) {
  startSportService(startSeconds);
}

PeerProcess::PeerProcess(const std::string& script, const std::vector<std::string>& args, double startSeconds) {
  start(script, args, startSeconds);
}

PeerProcess::~PeerProcess() {
  // The check matters beyond a failed start: kill with -1 would signal every process this user may
  // signal. waitpid then reaps the child, so no zombie is left behind.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stdoutFd_ >= 0) close(stdoutFd_);
  if (!recordsPath_.empty()) std::remove(recordsPath_.c_str());
}

void PeerProcess::startSportService(double startSeconds) {
  recordsPath_ = makeRecordsFile();
  if (recordsPath_.empty()) {
    startError_ = "could not create the records file";
    return;
  }
  std::vector<std::string> args = {"--records", recordsPath_};
  if (!tls_.certFile.empty()) args.insert(args.end(), {"--tls-cert", tls_.certFile, "--tls-key", tls_.keyFile});
  start("sport-service.js", std::move(args), startSeconds);
}

void PeerProcess::start(const std::string& script, std::vector<std::string> args, double startSeconds) {
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of programs started by exec. The copy that dup2 puts on
  // standard output does not inherit the flag, so the service can still write to it.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    startError_ = "could not create a pipe";
    return;
  }
  const std::string path = std::string(RIDESCENE_SOURCE_ROOT) + "/peer/" + script;
  args.insert(args.begin(), {"node", path, "--port", "0"});
  // These pointers lead into the strings of `args`, which must not change until exec has used
  // them.
  std::vector<char*> argv;
  for (auto& argument : args) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // Taken before the fork so that the child can tell whether its parent died before prctl took
  // effect; in that case no death signal would come, and it exits by itself.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The service must not outlive a test program that dies without running destructors.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    dup2(pipeFds[1], STDOUT_FILENO);
    execvp("node", argv.data());
    _exit(127);
  }
  // While the parent held its own copy of the write end, readPort would see no end of file when
  // the child exits early.
  close(pipeFds[1]);
  stdoutFd_ = pipeFds[0];
  if (pid_ < 0) {
    startError_ = "fork failed";
    return;
  }
  // A reason set by readPort is more exact and is kept; this one covers the timeout.
  if (!readPort(startSeconds) && startError_.empty()) startError_ = "the service did not say it is listening";
}

bool PeerProcess::readPort(double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  std::string out;
  // The line may arrive in pieces, so reading goes on until a newline is there.
  while (out.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd pfd{stdoutFd_, POLLIN, 0};
    // A timeout or an interrupted wait leads back to the top, where the time left is worked out
    // again.
    if (::poll(&pfd, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(stdoutFd_, buffer, sizeof buffer);
    // Zero bytes mean that the write end is closed, which happens when the child exits or node
    // cannot be executed.
    if (n <= 0) {
      startError_ = "the service exited before listening (is node installed?)";
      return false;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  int port = 0;
  // "listening 40123" gives port 40123; a first line of another form is kept in the error text.
  if (std::sscanf(out.c_str(), "listening %d", &port) != 1 || port <= 0) {
    startError_ = "unexpected first line from the service: " + out;
    return false;
  }
  port_ = port;
  return true;
}

std::string PeerProcess::baseUrl() const {
  return (tls_.certFile.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(port_);
}

std::string PeerProcess::wsUrl(const std::string& path) const {
  return "ws://127.0.0.1:" + std::to_string(port_) + path;
}

std::string PeerProcess::sportDataUrl() const { return baseUrl() + "/pedalix/new/api/saveUserSportData"; }

std::string PeerProcess::avatarUrl(const std::string& name) const { return baseUrl() + "/avatars/" + name; }

bool PeerProcess::setMode(const std::string& mode, int count) {
  nlohmann::json command{{"mode", mode}};
  if (count > 0) command["count"] = count;
  const std::string body = command.dump();
  const std::string url = baseUrl() + "/control";
  std::string answer;
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return false;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // Setting the body makes the request a POST. libcurl does not copy it, so `body` has to live
  // until the transfer is over.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 5L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  if (!tls_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, tls_.caFile.c_str());
  // Without a callback libcurl would write the answer to the test's standard output.
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
  long status = 0;
  const bool sent = curl_easy_perform(easy) == CURLE_OK;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(easy);
  return sent && status == 200;
}

void PeerProcess::sendSignal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

std::vector<nlohmann::json> PeerProcess::records() const {
  std::vector<nlohmann::json> out;
  std::ifstream in(recordsPath_);
  std::string line;
  while (std::getline(in, line)) {
    // Parsing without exceptions turns a malformed line into a discarded value, which still takes
    // its place in the list.
    if (!line.empty()) out.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return out;
}

// `done` is asked before the deadline is looked at, so the network is polled at least once even
// with `seconds` at 0.
bool pollUntil(NetworkService& network, const std::function<bool()>& done, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    network.poll();
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace rs::test
