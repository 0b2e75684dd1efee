/*
 * Builds one libcurl easy handle per request and keeps it queued until the network service has
 * room to run it. A request passes from `start`, which checks and configures it, to
 * `beginWaiting`, which hands it to the service, and then to `transferEnded`, which collects the
 * outcome; refusals and start failures go through `fail` instead. Both ways end in `complete`,
 * which queues the callback on the service, so it never runs inside the call that made the
 * request. An id sits in `transfers_` until its outcome is known and in `completing_` until its
 * callback runs; cancelling removes it from either.
 */
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/core/Engine.h"

namespace rs {
namespace {

// Applied to the first URL and again to redirect targets, which `checkUrl` never sees.
constexpr const char* kAllowedProtocols = "http,https";

// Plain ranges do not depend on the C locale as isalnum does; bytes from 0x80 up never match, so
// every byte of a UTF-8 sequence is escaped.
bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

void appendEncoded(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Unsigned, because a negative char shifted right would index before the start of kHex.
  for (unsigned char c : text) {
    if (isUnreserved(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      // A literal plus sign becomes %2B below, so the two stay distinguishable.
      out += '+';
    } else {
      // High half first: '&' is 0x26, which gives "%26".
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
}

// Empty when `url` parses and names http or https; otherwise why it is refused.
std::string checkUrl(const std::string& url) {
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return "could not parse the URL";
  std::string problem;
  // Without flags libcurl neither guesses nor adds a scheme, so "host/path" is refused.
  const CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
  char* scheme = nullptr;
  if (rc != CURLUE_OK) {
    problem = std::string("invalid URL: ") + curl_url_strerror(rc);
  } else if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr) {
    problem = "invalid URL: no scheme";
  } else if (std::string(scheme) != "http" && std::string(scheme) != "https") {
    problem = std::string("unsupported URL scheme \"") + scheme + "\": only http and https are fetched";
  }
  // Freed only now because the message above copies it; null is accepted when no scheme was read.
  curl_free(scheme);
  curl_url_cleanup(parsed);
  return problem;
}

// Empty when the options are usable; otherwise why not.
std::string checkOptions(const HttpOptions& options) {
  // NaN compares false with everything and would pass the second test alone, hence the finite
  // check.
  if (!std::isfinite(options.timeoutSeconds) || options.timeoutSeconds <= 0) {
    return "time-out must be a positive number";
  }
  // libcurl reads -1 as unlimited redirects; 0 is valid and makes the first redirect fail the
  // request.
  if (options.maxRedirects < 0) return "redirect limit must not be negative";
  return {};
}

// Header lines are sent as given, so a line break would smuggle in extra headers. The text names no header:
// headers carry the bearer token.
std::string checkHeaders(const HttpClient::Headers& headers) {
  for (const std::string& header : headers) {
    // The explicit length 3 keeps the NUL in the search set; built from the literal alone, the
    // string would end before it.
    if (header.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
      return "request header contains a line break or NUL";
    }
  }
  return {};
}

// Rounds up, so 0.0004 s becomes 1 ms and not 0. The cap comes before the cast: seven days are
// 604,800,000 ms, which fits even a 32-bit long. Expects a value that `checkOptions` accepted.
long timeoutMilliseconds(double seconds) {
  constexpr double kMaxSeconds = 7 * 24 * 3600.0;
  return std::max(1L, static_cast<long>(std::ceil(std::min(seconds, kMaxSeconds) * 1000.0)));
}

std::string bodyLimitError(std::size_t maxBodyBytes) {
  return "response body larger than " + std::to_string(maxBodyBytes) + " bytes";
}

}  // namespace

std::string formUrlEncode(const FormFields& form) {
  std::string out;
  for (const auto& [key, value] : form) {
    // Each pair adds at least '=', so this holds from the second pair on even when the first key
    // and value are empty: {"", ""}, {"a", "1 2"} gives "=&a=1+2".
    if (!out.empty()) out += '&';
    appendEncoded(out, key);
    out += '=';
    appendEncoded(out, value);
  }
  return out;
}

// One request, waiting or running: its easy handle and what libcurl writes into while it runs.
struct HttpClient::Transfer : NetworkService::Transfer {
  HttpClient* client = nullptr;
  int id = 0;
  CURL* easy = nullptr;
  bool active = false;  // handed to libcurl
  // Fixed when the request is made, so time spent waiting uses it up.
  std::chrono::steady_clock::time_point deadline;
  // libcurl keeps a pointer to this list and does not copy it, so it must live as long as the
  // handle.
  curl_slist* headers = nullptr;
  Callback callback;
  std::string body;
  std::size_t maxBodyBytes = 0;
  bool bodyTooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() override {
    // The handle goes first, since it still refers to the header list and the error buffer. An
    // active one must already have left the service.
    if (easy != nullptr) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }

  // The transfer is destroyed inside this call; nothing may touch it afterwards.
  void finished(CURLcode result) override { client->transferEnded(*this, result); }

  // libcurl's write callback: keeps the body up to the limit, and stops the transfer past it.
  static std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // `body` never exceeds the limit, so the subtraction cannot wrap, whereas adding the sizes
    // could. With a limit of 10 and 8 bytes held, 2 more fit and 3 stop the transfer.
    if (bytes > self->maxBodyBytes - self->body.size()) {
      // libcurl will report a mere write error; this flag lets `response` name the limit instead.
      self->bodyTooLarge = true;
      return 0;
    }
    try {
      self->body.append(data, bytes);
    } catch (const std::exception&) {
      return 0;  // no exception may unwind through libcurl
    }
    return bytes;
  }

  bool addHeader(const std::string& line) {
    // A failed append returns null and leaves the old list intact, so `headers` changes only on
    // success and the destructor can still free it.
    curl_slist* grown = curl_slist_append(headers, line.c_str());
    if (grown == nullptr) return false;
    headers = grown;
    return true;
  }

  // Moves the body out, so it can be called once per transfer.
  HttpResponse response(CURLcode result) {
    HttpResponse r;
    r.id = id;
    // Read before the outcome is judged, so a transfer that fails midway still reports a status it
    // received.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    // An oversized body is caught by libcurl from the announced length or by `write` as bytes
    // arrive; both give the same message.
    if (bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      r.error = bodyLimitError(maxBodyBytes);
    } else if (result != CURLE_OK) {
      r.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
    } else {
      r.transportOk = true;
      r.body = std::move(body);
      // An HTTP error still counts as a completed exchange: a 404 keeps transportOk and its body,
      // with the error set beside them.
      if (r.status >= 400) r.error = "HTTP status " + std::to_string(r.status);
    }
    return r;
  }
};

HttpClient::HttpClient(HttpClientLimits limits) : HttpClient(Engine::get().network(), limits) {}

HttpClient::HttpClient(NetworkService& network, HttpClientLimits limits) : network_(network), limits_(limits) {
  // With a limit of 0 the loop in `beginWaiting` would never run and requests would wait forever.
  limits_.maxActive = std::max<std::size_t>(1, limits_.maxActive);
  limits_.maxStartsPerPoll = std::max<std::size_t>(1, limits_.maxStartsPerPoll);
  network_.addStarter(*this);
}

HttpClient::~HttpClient() {
  // Active handles must leave the service before the map that owns them is destroyed.
  removeAll();
  network_.removeStarter(*this);
}

int HttpClient::post(const std::string& url, const FormFields& form, const Headers& headers,
                     const HttpOptions& options, Callback callback) {
  return start(url, &form, headers, options, std::move(callback));
}

int HttpClient::get(const std::string& url, const HttpOptions& options, Callback callback) {
  return start(url, nullptr, {}, options, std::move(callback));
}

int HttpClient::start(const std::string& url, const FormFields* form, const Headers& headers,
                      const HttpOptions& options, Callback callback) {
  // Taken before the checks, so a refused request also has an id to report and to cancel.
  const int id = nextId_++;
  std::string problem = checkUrl(url);
  if (problem.empty()) problem = checkOptions(options);
  if (problem.empty()) problem = checkHeaders(headers);
  if (problem.empty() && !network_.available()) problem = "HTTP client is not available";
  if (!problem.empty()) {
    fail(id, std::move(problem), std::move(callback));
    return id;
  }

  auto transfer = std::make_unique<Transfer>();
  transfer->client = this;
  transfer->id = id;
  transfer->maxBodyBytes = options.maxBodyBytes;
  transfer->deadline = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(timeoutMilliseconds(options.timeoutSeconds));
  transfer->easy = curl_easy_init();
  CURL* easy = transfer->easy;
  if (easy == nullptr) {
    fail(id, "could not create the request", std::move(callback));
    return id;
  }

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // In place of the system bundle file; the system's certificate folder stays in use beside it.
  if (!network_.caFile().empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, network_.caFile().c_str());
  // Keeps libcurl from using signals for time-outs, which would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A request that ends while its name is still resolving leaves the resolver thread to finish and clean up by
  // itself; otherwise libcurl joins it here, on the main thread, for as long as the name server takes to answer.
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "ridescene");
  // Capped because a larger size_t would turn negative in the cast. A limit of 0 switches
  // libcurl's own check off; `write` then still refuses the first byte.
  const auto maxFileSize = std::min<std::size_t>(options.maxBodyBytes, std::numeric_limits<curl_off_t>::max());
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxFileSize));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
  // The address stays valid when the unique_ptr moves into the map, since only the pointer moves.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);

  bool headersOk = true;
  // A null form means GET; an empty one still makes a POST, with an empty body.
  if (form != nullptr) {
    const std::string body = formUrlEncode(*form);
    // The size must be set before COPYPOSTFIELDS, which copies that many bytes; the local `body`
    // may then go out of scope.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
    headersOk = transfer->addHeader("Content-Type: application/x-www-form-urlencoded");
    // Without this libcurl waits for a "100 Continue" before sending bodies over 1 KiB.
    headersOk = headersOk && transfer->addHeader("Expect:");
    // libcurl re-sends a request whose reused connection turns out dead, even after the server has taken it;
    // a POST on a connection of its own is never sent twice.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  }
  for (const std::string& header : headers) headersOk = headersOk && transfer->addHeader(header);
  if (!headersOk) {
    fail(id, "could not build the request headers", std::move(callback));
    return id;
  }
  if (transfer->headers != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

  // Moved in last, because the failure exits above still need the callback.
  transfer->callback = std::move(callback);
  transfers_.emplace(id, std::move(transfer));
  waiting_.push_back(id);
  return id;
}

void HttpClient::beginWaiting() {
  std::size_t started = 0;
  // Only successful starts count toward the limits. With both at 1 and the first of three requests
  // expired, one call fails the first, starts the second and leaves the third.
  while (!waiting_.empty() && active_ < limits_.maxActive && started < limits_.maxStartsPerPoll) {
    const int id = waiting_.front();
    waiting_.pop_front();
    Transfer& transfer = *transfers_.at(id);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(transfer.deadline -
                                                                            std::chrono::steady_clock::now());
    // The cast drops fractions, so 0.6 ms left counts as 0; passed on, 0 would mean no time-out to
    // libcurl.
    if (left.count() <= 0) {
      failWaiting(id, "timed out waiting for a free connection");
      continue;
    }
    // Only the remainder is granted: a 10 s request that waited 4 s gets 6000 ms.
    curl_easy_setopt(transfer.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    if (!network_.addTransfer(transfer.easy, transfer)) {
      failWaiting(id, "could not start the request");
      continue;
    }
    // Set only after the service took the handle, so `active_` and later removals match what it
    // really holds.
    transfer.active = true;
    ++active_;
    ++started;
  }
}

// Expects an id already popped from `waiting_` and never activated, so only the map entry has to
// go.
void HttpClient::failWaiting(int id, std::string error) {
  Callback callback = std::move(transfers_.at(id)->callback);
  transfers_.erase(id);
  fail(id, std::move(error), std::move(callback));
}

void HttpClient::fail(int id, std::string error, Callback callback) {
  HttpResponse response;
  response.id = id;
  response.error = std::move(error);
  complete(std::move(response), std::move(callback));
}

void HttpClient::transferEnded(Transfer& transfer, CURLcode result) {
  // Response and callback are taken out first, because removal destroys the transfer that holds
  // them.
  HttpResponse response = transfer.response(result);
  Callback callback = std::move(transfer.callback);
  removeTransfer(transfer.id);  // `transfer` is gone from here on
  complete(std::move(response), std::move(callback));
}

void HttpClient::complete(HttpResponse response, Callback callback) {
  // Copied before the response moves into the closure.
  const int id = response.id;
  completing_.insert(id);
  // The token keeps `this` valid for the completion: once the client is gone, the service drops it.
  network_.post(token_.ref(), [this, id, response = std::move(response), callback = std::move(callback)] {
    // Erasing before the call means the callback no longer sees its own request in `inFlight`, and
    // cancelling its own id there does nothing.
    if (completing_.erase(id) == 0) return;  // cancelled while queued
    if (callback) callback(response);
  });
}

void HttpClient::cancel(int id) {
  removeTransfer(id);
  completing_.erase(id);
}

void HttpClient::cancelAll() { removeAll(); }

// `nextId_` is not reset, so a completion still queued from before cannot match a newer request.
void HttpClient::removeAll() {
  for (auto& [id, transfer] : transfers_) {
    if (transfer->active) network_.removeTransfer(transfer->easy);
  }
  transfers_.clear();
  waiting_.clear();
  active_ = 0;
  completing_.clear();
}

void HttpClient::removeTransfer(int id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  if (it->second->active) {
    // Must precede the erase below, which cleans up the handle.
    network_.removeTransfer(it->second->easy);
    --active_;
  } else {
    // An id left in the queue would make `beginWaiting` look up an entry that no longer exists.
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), id), waiting_.end());
  }
  transfers_.erase(it);
}

// No request is counted twice, since an id leaves `transfers_` before it enters `completing_`.
std::size_t HttpClient::inFlight() const { return transfers_.size() + completing_.size(); }

}  // namespace rs
