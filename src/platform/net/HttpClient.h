// HTTP requests on libcurl's multi interface, run by the network service on the main thread without ever waiting.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "platform/net/NetworkService.h"

namespace rs {

/// Form fields in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;

/// Limits of one request.
struct HttpOptions {
  double timeoutSeconds = 10;          ///< whole exchange, connect included; must be > 0
  long maxRedirects = 3;               ///< redirects followed; one more ends the request as failed
  std::size_t maxBodyBytes = 8u << 20; ///< response body bytes accepted; a larger body fails the request
};

/// How much network work one client lets a frame do. Each request a network phase starts, drives or ends
/// costs that frame socket calls and libcurl work (about 0.1 ms on loopback), so requests beyond `maxActive`
/// wait in the order they were made and begin as earlier ones end; the wait counts toward their time-out.
struct HttpClientLimits {
  std::size_t maxActive = 1;         ///< requests libcurl runs at once (and so at most this many connections)
  std::size_t maxStartsPerPoll = 1;  ///< waiting requests one network phase begins
};

/// Outcome of one request, handed to its callback.
struct HttpResponse {
  int id = 0;                ///< the id that post/get returned
  bool transportOk = false;  ///< the exchange completed: no connection, protocol, limit or time-out error
  long status = 0;           ///< HTTP status of the last response, 0 when none arrived
  std::string error;         ///< empty on success; libcurl's text or ours; never holds request headers
  std::string body;          ///< response body, at most maxBodyBytes

  /// True when the exchange completed with a status below 400.
  bool succeeded() const { return transportOk && status > 0 && status < 400; }
};

/// Encodes pairs as application/x-www-form-urlencoded in their order: RFC 3986 unreserved characters
/// (A-Z a-z 0-9 - . _ ~) stay, a space becomes '+', every other byte becomes %XX (upper-case hex).
std::string formUrlEncode(const FormFields& form);

/// HTTP requests of one owner (a scene's request component, the record uploader) on the engine's network
/// service: their transfers share its libcurl request set and their callbacks its completion queue.
class HttpClient : private NetworkService::Starter {
 public:
  using Callback = std::function<void(const HttpResponse&)>;
  using Headers = std::vector<std::string>;

  /// An empty client of the live engine's network service (an engine must exist and outlive the client).
  /// Limits of 0 count as 1.
  explicit HttpClient(HttpClientLimits limits = {});
  /// An empty client of `network`, which must outlive it. Limits of 0 count as 1.
  explicit HttpClient(NetworkService& network, HttpClientLimits limits = {});
  /// Ends every request still running; their callbacks never run, even ones already queued.
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a POST of `form` (URL-encoded, Content-Type application/x-www-form-urlencoded) with extra
  /// `headers` ("Name: value" lines). Returns the request id at once; `callback` (may be empty) runs from a
  /// later network phase (NetworkService::poll), never from inside this call. Only http:// and https:// URLs
  /// are fetched; a refused request calls back with its error in the next network phase.
  int post(const std::string& url, const FormFields& form, const Headers& headers, const HttpOptions& options,
           Callback callback);
  /// Starts a GET of `url`; otherwise as post().
  int get(const std::string& url, const HttpOptions& options, Callback callback);

  /// Ends request `id`; its callback never runs. Unknown or finished ids are ignored. Safe inside a callback.
  void cancel(int id);
  /// Ends every request; no pending callback runs. Safe inside a callback.
  void cancelAll();

  /// Requests made whose callback has not run yet and that were not cancelled (waiting ones included).
  std::size_t inFlight() const;

 private:
  struct Transfer;

  int start(const std::string& url, const FormFields* form, const Headers& headers, const HttpOptions& options,
            Callback callback);
  // Each network phase begins waiting requests as the limits allow, before libcurl is advanced.
  void beginWaiting() override;
  void failWaiting(int id, std::string error);
  void fail(int id, std::string error, Callback callback);
  void transferEnded(Transfer& transfer, CURLcode result);
  void complete(HttpResponse response, Callback callback);
  void removeTransfer(int id);
  void removeAll();

  NetworkService& network_;
  HttpClientLimits limits_;
  int nextId_ = 1;
  std::size_t active_ = 0;                              // transfers handed to libcurl
  std::map<int, std::unique_ptr<Transfer>> transfers_;  // waiting or active
  std::deque<int> waiting_;                             // ids not yet handed to libcurl, in start order
  std::unordered_set<int> completing_;                  // ended; their callback is queued on the service
  NetworkService::ClientToken token_;                   // its end drops the callbacks still queued
};

}  // namespace rs
