#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace zab {
namespace {

void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

struct Transfer {
  HttpResult* result;
  size_t limit;
  const HttpProgress* progress;
  bool post;
  long stallMs;
  bool stoppedReading = false;  // the answer limit was reached and the rest left unread
  bool stalled = false;         // aborted because nothing moved for stallMs
  long long lastDone = -1;
  long long lastTotal = -1;
  curl_off_t lastMoved = -1;  // bytes moved in both directions at lastMovement
  Clock::time_point lastMovement = Clock::now();
};

size_t OnAnswerBytes(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  const size_t room = t->limit - t->result->answer.size();
  if (n <= room) {
    t->result->answer.append(data, n);
    return n;
  }
  // Keep what fits and end the transfer: the caller has all it looks at.
  t->result->answer.append(data, room);
  t->stoppedReading = true;
  return 0;
}

// Reports progress and watches for a stall. curl calls this at least about once a second even
// when nothing arrives, so a peer that accepted the connection but never answers is noticed.
int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
               curl_off_t ulNow) {
  auto* t = static_cast<Transfer*>(user);
  const long long done = t->post ? ulNow : dlNow;
  const long long total = t->post ? ulTotal : dlTotal;
  if (*t->progress && (done != t->lastDone || total != t->lastTotal)) {
    t->lastDone = done;
    t->lastTotal = total;
    (*t->progress)(done, total);
  }
  const Clock::time_point now = Clock::now();
  if (dlNow + ulNow != t->lastMoved) {
    t->lastMoved = dlNow + ulNow;
    t->lastMovement = now;
  } else if (now - t->lastMovement >= std::chrono::milliseconds(t->stallMs)) {
    t->stalled = true;
    return 1;
  }
  return 0;
}

struct CurlHandles {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  ~CurlHandles() {
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }
};

}  // namespace

bool HttpPerform(const HttpRequest& request, const HttpTimeouts& timeouts, HttpResult& result,
                 const HttpProgress& progress) {
  InitialiseCurlOnce();
  result = HttpResult{};

  CurlHandles h;
  h.easy = curl_easy_init();
  if (!h.easy) {
    result.error = "out of memory";
    return false;
  }
  CURL* c = h.easy;
  char errorText[CURL_ERROR_SIZE] = {};
  Transfer transfer{&result, request.answerLimit, &progress, request.post, timeouts.stallMs};

  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kHttpUserAgent);
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION,
                   request.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeouts.totalMs);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnAnswerBytes);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  for (const std::string& line : request.headers) {
    curl_slist* next = curl_slist_append(h.headers, line.c_str());
    if (!next) {
      result.error = "out of memory";
      return false;
    }
    h.headers = next;
  }
  if (h.headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, h.headers);
  if (request.post) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
  }

  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer.stoppedReading)) return true;
  if (transfer.stalled) {
    result.error = "Operation timed out: nothing received for " +
                   std::to_string(timeouts.stallMs) + " milliseconds";
  } else {
    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  }
  return false;
}

}  // namespace zab
