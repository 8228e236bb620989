#include "platform/HttpClient.h"

#include <curl/curl.h>

#if defined(__linux__)
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#elif !defined(_WIN32)
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <mutex>

#include "platform/HttpFailureTexts.h"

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
  long long bodySize;
  long stallMs;
  long answerMs;
  bool stoppedReading = false;  // the answer limit was reached and the rest left unread
  bool stalled = false;         // aborted because nothing moved for stallMs
  bool stalledSending = false;  // ... while the peer had not yet taken the whole body
  bool answerLate = false;      // aborted because the answer took longer than answerMs
  bool stopped = false;         // ended because the caller asked for it
  long long lastDone = -1;
  long long lastTotal = -1;
  long long taken = 0;       // body bytes the peer has taken so far
  long long lastMoved = -1;  // bytes moved in both directions at lastMovement
  Clock::time_point lastMovement = Clock::now();
  bool answerDue = false;  // the whole request is with the peer: the answer clock runs
  Clock::time_point answerSince{};
  curl_socket_t socket = CURL_SOCKET_BAD;  // the connection's socket, while it is open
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

// Bytes handed to the socket that the peer has not taken yet. The socket's buffer can hold a
// whole program, so counting what curl handed over would show a slow card as finished at once
// and then as stalled. Where the system cannot tell, a small send buffer keeps the difference
// small (OnSocketCreated).
long long UnsentBytes(curl_socket_t socket) {
#if defined(__linux__)
  int unsent = 0;
  if (socket == CURL_SOCKET_BAD || ::ioctl(socket, SIOCOUTQ, &unsent) != 0 || unsent < 0) return 0;
  return unsent;
#else
  (void)socket;
  return 0;
#endif
}

int OnSocketCreated(void* user, curl_socket_t socket, curlsocktype purpose) {
  if (purpose == CURLSOCKTYPE_IPCXN) static_cast<Transfer*>(user)->socket = socket;
#if !defined(__linux__)
  const int size = 16 * 1024;
  ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof size);
#endif
  return CURL_SOCKOPT_OK;
}

int OnSocketClosing(void* user, curl_socket_t socket) {
  auto* t = static_cast<Transfer*>(user);
  if (t->socket == socket) t->socket = CURL_SOCKET_BAD;
#if defined(_WIN32)
  return ::closesocket(socket);
#else
  return ::close(socket);
#endif
}

// Reports progress and watches for a stall and for an answer that takes too long. curl calls this
// at least about once a second even when nothing moves, so a peer that accepted the connection
// but never answers is noticed.
int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
               curl_off_t ulNow) {
  auto* t = static_cast<Transfer*>(user);
  if (t->post) {
    const long long taken = static_cast<long long>(ulNow) - UnsentBytes(t->socket);
    if (taken > t->taken) t->taken = taken;
  }
  const long long done = t->post ? t->taken : dlNow;
  const long long total = t->post ? ulTotal : dlTotal;
  if (*t->progress && (done != t->lastDone || total != t->lastTotal)) {
    t->lastDone = done;
    t->lastTotal = total;
    (*t->progress)(done, total);
  }
  const Clock::time_point now = Clock::now();
  const bool bodyTaken = !t->post || t->taken >= t->bodySize;
  if (bodyTaken && !t->answerDue) {
    t->answerDue = true;
    t->answerSince = now;
  }
  if (t->answerDue && now - t->answerSince >= std::chrono::milliseconds(t->answerMs)) {
    t->answerLate = true;
    return 1;
  }
  if (dlNow + t->taken != t->lastMoved) {
    t->lastMoved = dlNow + t->taken;
    t->lastMovement = now;
  } else if (now - t->lastMovement >= std::chrono::milliseconds(t->stallMs)) {
    t->stalled = true;
    t->stalledSending = !bodyTaken;
    return 1;
  }
  return 0;
}

struct CurlHandles {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  bool added = false;
  curl_slist* headers = nullptr;
  ~CurlHandles() {
    if (added) curl_multi_remove_handle(multi, easy);
    if (multi) curl_multi_cleanup(multi);
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }
};

// The class of a failure libcurl reports by its code (those the watch above finds are told apart
// before this is asked).
HttpFailure FailureOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT: return HttpFailure::NoConnection;
    case CURLE_COULDNT_RESOLVE_HOST: return HttpFailure::NameNotFound;
    case CURLE_OPERATION_TIMEDOUT: return HttpFailure::TimedOut;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return HttpFailure::ConnectionReset;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_BAD_CONTENT_ENCODING: return HttpFailure::BadReply;
    case CURLE_ABORTED_BY_CALLBACK: return HttpFailure::Cancelled;
    default: return HttpFailure::Other;
  }
}

// How often the exchange looks up from waiting: a request to stop is honoured within this.
constexpr int kPollMs = 100;

// Runs the transfer to its end, or until `cancelled` asks to stop (t.stopped set).
CURLcode RunTransfer(CurlHandles& h, Transfer& t, const HttpCancelled& cancelled) {
  h.multi = curl_multi_init();
  if (!h.multi || curl_multi_add_handle(h.multi, h.easy) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  h.added = true;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(h.multi, &running) != CURLM_OK) return CURLE_FAILED_INIT;
    if (running == 0) break;
    if (t.stopped || (cancelled && cancelled())) {
      t.stopped = true;
      return CURLE_ABORTED_BY_CALLBACK;
    }
    if (curl_multi_poll(h.multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK)
      return CURLE_FAILED_INIT;
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(h.multi, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == h.easy) return message->data.result;
  }
  return CURLE_FAILED_INIT;
}

}  // namespace

bool HttpPerform(const HttpRequest& request, const HttpTimeouts& timeouts, HttpResult& result,
                 const HttpProgress& progress, const HttpCancelled& cancelled) {
  InitialiseCurlOnce();
  result = HttpResult{};

  // What curl's callbacks point at outlives the handles: their cleanup still calls them.
  char errorText[CURL_ERROR_SIZE] = {};
  Transfer transfer{&result,
                    request.answerLimit,
                    &progress,
                    request.post,
                    static_cast<long long>(request.post ? request.body.size() : 0),
                    timeouts.stallMs,
                    timeouts.answerMs};
  CurlHandles h;
  h.easy = curl_easy_init();
  if (!h.easy) {
    result.failure = HttpFailure::Other;
    result.error = http_failure::OutOfMemory();
    return false;
  }
  CURL* c = h.easy;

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
  curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, OnSocketCreated);
  curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, OnSocketClosing);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &transfer);
  for (const std::string& line : request.headers) {
    curl_slist* next = curl_slist_append(h.headers, line.c_str());
    if (!next) {
      result.failure = HttpFailure::Other;
      result.error = http_failure::OutOfMemory();
      return false;
    }
    h.headers = next;
  }
  if (h.headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, h.headers);
  if (request.post) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
  }

  const CURLcode code = RunTransfer(h, transfer, cancelled);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  const char* location = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
    result.location = location;
  }
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer.stoppedReading)) {
    // The peer answered, so it has taken the whole body, whether or not the last look at the
    // socket saw its acknowledgement.
    if (request.post && progress && transfer.lastDone != transfer.bodySize) {
      progress(transfer.bodySize, transfer.bodySize);
    }
    return true;
  }
  if (transfer.stopped) {
    result.cancelled = true;
    result.failure = HttpFailure::Cancelled;
    result.error = http_failure::Cancelled();
  } else if (transfer.answerLate) {
    result.failure = HttpFailure::TimedOut;
    result.limitMs = timeouts.answerMs;
    result.error = http_failure::AnswerLate(timeouts.answerMs);
  } else if (transfer.stalled) {
    result.failure = HttpFailure::Stalled;
    result.limitMs = timeouts.stallMs;
    result.error = http_failure::Stalled(transfer.stalledSending, timeouts.stallMs);
  } else {
    result.failure = FailureOf(code);
    if (result.failure == HttpFailure::TimedOut) {
      // Before a connection stood, the connect limit ran out; after, the whole exchange's.
      curl_off_t connected = 0;
      const bool known = curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connected) == CURLE_OK;
      result.limitMs = known && connected == 0 ? timeouts.connectMs : timeouts.totalMs;
    }
    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  }
  return false;
}

}  // namespace zab
