// The HTTP client on Windows over WinHTTP, the system's own HTTP library (nothing to ship with the
// tool). Built instead of the Winsock client when ZAB_HTTP_WINSOCK is OFF.
//
// WinHTTP runs in its asynchronous mode: each step (send the request, hand over a piece of the
// body, take the answer's head, read a piece of the answer) is started and then waited for in
// short slices, so that a request to stop, the stall watch and the answer clock are looked at
// every 100 ms whatever the system is doing. An exchange that is given up is closed and left to
// finish on its own: what the system's threads still touch (the buffers, the completion state) is
// shared with them and freed when the request's handle has closed.
//
// The request carries the lines the other systems' client sends, in its order: the built-in lines
// are added by the client itself, none by WinHTTP (no user agent given to WinHttpOpen, no accepted
// types given to WinHttpOpenRequest, keep-alive switched off), and redirects are not followed.
// The proxy named by http_proxy carries the request unless no_proxy names the host, as with the
// other systems' client; the system's own proxy settings do not apply.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/HttpClient.h"
#include "platform/HttpFailureTexts.h"
#include "platform/windows/HttpRequestLines.h"
#include "platform/windows/Wide.h"

namespace zab {
namespace {

using Clock = std::chrono::steady_clock;

// What the system's threads and this one share about the step under way. It lives until the
// request's handle has closed (the last notification), however the exchange ended.
struct Step {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  // While the request is being sent: when the connection stood and when the head went out.
  bool connected = false;
  bool headSent = false;
  Clock::time_point connectedAt{};
  Clock::time_point headSentAt{};
  DWORD error = 0;   // the failed step's WinHTTP error, 0 when it went well
  DWORD count = 0;   // bytes written or read by the step
  std::string body;  // the body being sent, kept here for the system's threads
  std::vector<char> buffer = std::vector<char>(16 * 1024);  // where an answer piece is read to
};

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  auto* holder = reinterpret_cast<std::shared_ptr<Step>*>(context);
  if (!holder) return;
  if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
    delete holder;
    return;
  }
  Step& step = **holder;
  std::lock_guard<std::mutex> lock(step.mutex);
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER:
      step.connected = true;
      step.connectedAt = Clock::now();
      return;
    case WINHTTP_CALLBACK_STATUS_REQUEST_SENT:
      if (!step.headSent) step.headSentAt = Clock::now();
      step.headSent = true;
      return;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE: break;
    case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      step.count = info ? *static_cast<DWORD*>(info) : 0;
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE: step.count = length; break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      step.error = static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError;
      if (step.error == 0) step.error = ERROR_WINHTTP_INTERNAL_ERROR;
      break;
    default: return;
  }
  step.done = true;
  step.changed.notify_all();
}

// How often a wait looks up: a request to stop is honoured within this.
constexpr long long kPollMs = 100;
// The most handed to WinHttpWriteData at once, so that the progress moves in small steps.
constexpr size_t kWritePiece = 4 * 1024;

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

struct Handles {
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  ~Handles() {
    if (request) WinHttpCloseHandle(request);
    if (connection) WinHttpCloseHandle(connection);
    if (session) WinHttpCloseHandle(session);
  }
};

enum class Phase { Connecting, Sending, Answering };

class Exchange {
 public:
  Exchange(const HttpTimeouts& timeouts, HttpResult& result, const HttpProgress& progress,
           const HttpCancelled& cancelled)
      : timeouts_(timeouts), result_(result), report_(progress), cancelled_(cancelled) {}

  bool Run(const HttpRequest& request);

 private:
  bool Open(const HttpRequest& request, const Url& url, bool viaProxy);
  // Waits for the step started last; false with result_.error set when it failed, when time ran
  // out or when the caller asked to stop.
  bool Await(Phase phase);
  void Fail(DWORD error, Phase phase);
  // Ends the exchange as failed: its class, the words, and the limit that ran out, if one did.
  void Fail(HttpFailure failure, std::string words, long limitMs = 0) {
    result_.failure = failure;
    result_.error = std::move(words);
    result_.limitMs = limitMs;
  }
  bool ReadAnswer(size_t limit, bool reportProgress);

  const HttpTimeouts& timeouts_;
  HttpResult& result_;
  ProgressRelay report_;
  const HttpCancelled& cancelled_;
  Handles h_;
  std::shared_ptr<Step> step_ = std::make_shared<Step>();
  std::string peerHost_, peerPort_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastMovement_ = Clock::now();
  bool post_ = false;
  Clock::time_point answerSince_{};
  long long received_ = 0;
};

void Exchange::Fail(DWORD error, Phase phase) {
  switch (error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      Fail(HttpFailure::NameNotFound, http_failure::HostNotResolved(peerHost_));
      break;
    case ERROR_WINHTTP_CANNOT_CONNECT:
      Fail(HttpFailure::NoConnection,
           http_failure::CannotConnect(peerHost_, peerPort_, MsSince(start_)));
      break;
    case ERROR_WINHTTP_TIMEOUT:
      if (phase == Phase::Connecting) {
        Fail(HttpFailure::TimedOut, http_failure::ConnectTimedOut(MsSince(start_)),
             timeouts_.connectMs);
      } else {
        Fail(HttpFailure::TimedOut, http_failure::TimedOut(MsSince(start_), received_),
             timeouts_.totalMs);
      }
      break;
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      Fail(HttpFailure::BadReply, http_failure::NoReply(received_ == 0));
      break;
    case ERROR_WINHTTP_CONNECTION_ERROR:
      Fail(HttpFailure::ConnectionReset, http_failure::ConnectionReset(phase != Phase::Answering));
      break;
    case ERROR_NOT_ENOUGH_MEMORY: Fail(HttpFailure::Other, http_failure::OutOfMemory()); break;
    default:
      Fail(HttpFailure::Other, "HTTP failure (WinHTTP error " + std::to_string(error) + ")");
      break;
  }
}

bool Exchange::Await(Phase phase) {
  Step& step = *step_;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(step.mutex);
      step.changed.wait_for(lock, std::chrono::milliseconds(kPollMs), [&] { return step.done; });
      if (step.done) {
        step.done = false;
        const DWORD error = step.error;
        step.error = 0;
        lock.unlock();
        if (error != 0) {
          Fail(error, phase);
          return false;
        }
        return true;
      }
    }
    if (cancelled_ && cancelled_()) {
      result_.cancelled = true;
      Fail(HttpFailure::Cancelled, http_failure::Cancelled());
      return false;
    }
    if (MsSince(start_) >= timeouts_.totalMs) {
      Fail(ERROR_WINHTTP_TIMEOUT, Phase::Answering);
      return false;
    }
    if (phase == Phase::Connecting) {
      // Sending the request may also wait for the answer's head (a GET has nothing more to
      // send): once connected, the stall watch and, after the head of a GET, the answer clock.
      Clock::time_point since;
      bool connected = false;
      bool answerDue = false;
      {
        std::lock_guard<std::mutex> lock(step.mutex);
        connected = step.connected;
        answerDue = step.headSent && !post_;
        since = step.headSent ? step.headSentAt : step.connectedAt;
      }
      if (!connected) {
        if (MsSince(start_) >= timeouts_.connectMs) {
          Fail(ERROR_WINHTTP_TIMEOUT, phase);
          return false;
        }
        continue;
      }
      if (answerDue && MsSince(since) >= timeouts_.answerMs) {
        Fail(HttpFailure::TimedOut, http_failure::AnswerLate(timeouts_.answerMs),
             timeouts_.answerMs);
        return false;
      }
      if (MsSince(since) >= timeouts_.stallMs) {
        Fail(HttpFailure::Stalled, http_failure::Stalled(!answerDue, timeouts_.stallMs),
             timeouts_.stallMs);
        return false;
      }
      continue;
    }
    if (phase == Phase::Answering && MsSince(answerSince_) >= timeouts_.answerMs) {
      Fail(HttpFailure::TimedOut, http_failure::AnswerLate(timeouts_.answerMs), timeouts_.answerMs);
      return false;
    }
    if (MsSince(lastMovement_) >= timeouts_.stallMs) {
      Fail(HttpFailure::Stalled, http_failure::Stalled(phase == Phase::Sending, timeouts_.stallMs),
           timeouts_.stallMs);
      return false;
    }
  }
}

bool Exchange::Open(const HttpRequest& request, const Url& url, bool viaProxy) {
  const std::wstring proxyName = win::Widen(peerHost_ + ":" + peerPort_);
  h_.session = WinHttpOpen(
      nullptr, viaProxy ? WINHTTP_ACCESS_TYPE_NAMED_PROXY : WINHTTP_ACCESS_TYPE_NO_PROXY,
      viaProxy ? proxyName.c_str() : WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
      WINHTTP_FLAG_ASYNC);
  if (!h_.session) return false;
  // WinHTTP's own limits stay behind this client's, which give the same words as elsewhere.
  const int connectLimit = static_cast<int>(timeouts_.connectMs + 1000);
  const int moveLimit = static_cast<int>(timeouts_.totalMs + 1000);
  WinHttpSetTimeouts(h_.session, connectLimit, connectLimit, moveLimit, moveLimit);
  // A URL without a port connects to the default one: through a proxy, the request line then
  // names the host alone, as the URL does.
  h_.connection = WinHttpConnect(
      h_.session, win::Widen(url.host).c_str(),
      url.portGiven ? static_cast<INTERNET_PORT>(std::stoi(url.port)) : INTERNET_DEFAULT_PORT, 0);
  if (!h_.connection) return false;
  h_.request =
      WinHttpOpenRequest(h_.connection, request.post ? L"POST" : L"GET",
                         win::Widen(url.target).c_str(), request.http10 ? L"HTTP/1.0" : L"HTTP/1.1",
                         WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0);
  if (!h_.request) return false;
  auto* holder = new std::shared_ptr<Step>(step_);
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(holder);
  if (!WinHttpSetOption(h_.request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
    delete holder;
    return false;
  }
  if (WinHttpSetStatusCallback(
          h_.request, OnStatus,
          WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
              WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER | WINHTTP_CALLBACK_FLAG_SEND_REQUEST,
          0) == WINHTTP_INVALID_STATUS_CALLBACK) {
    // No notification will come, the closing one included: the holder is this side's to free.
    DWORD_PTR none = 0;
    WinHttpSetOption(h_.request, WINHTTP_OPTION_CONTEXT_VALUE, &none, sizeof none);
    delete holder;
    return false;
  }
  DWORD features = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_KEEP_ALIVE;
  WinHttpSetOption(h_.request, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
  for (const std::string& line : RequestLines(request, url, viaProxy)) {
    if (!WinHttpAddRequestHeaders(h_.request, win::Widen(line).c_str(), static_cast<DWORD>(-1L),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
      return false;
    }
  }
  return true;
}

bool Exchange::ReadAnswer(size_t limit, bool reportProgress) {
  DWORD status = 0;
  DWORD size = sizeof status;
  WinHttpQueryHeaders(h_.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  result_.status = static_cast<long>(status);
  long long contentLength = -1;
  DWORD length = 0;
  size = sizeof length;
  if (WinHttpQueryHeaders(h_.request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX)) {
    contentLength = length;
  }
  std::string& answer = result_.answer;
  for (;;) {
    if (answer.size() >= limit) return true;  // the caller has all it looks at
    // Only what has arrived is read, so that an answer trickling in counts as moving (a read
    // returns only once it has all it asked for).
    if (!WinHttpQueryDataAvailable(h_.request, nullptr)) {
      Fail(GetLastError(), Phase::Answering);
      return false;
    }
    if (!Await(Phase::Answering)) return false;
    const DWORD available = step_->count;
    if (available == 0) break;
    const DWORD piece = static_cast<DWORD>(
        std::min({limit - answer.size(), step_->buffer.size(), static_cast<size_t>(available)}));
    if (!WinHttpReadData(h_.request, step_->buffer.data(), piece, nullptr)) {
      Fail(GetLastError(), Phase::Answering);
      return false;
    }
    if (!Await(Phase::Answering)) return false;
    const DWORD got = step_->count;
    if (got == 0) break;
    answer.append(step_->buffer.data(), got);
    received_ += got;
    lastMovement_ = Clock::now();
    if (reportProgress)
      report_(static_cast<long long>(answer.size()), std::max(0LL, contentLength));
  }
  if (contentLength >= 0 && static_cast<long long>(answer.size()) < contentLength) {
    Fail(HttpFailure::BadReply,
         http_failure::AnswerCut(contentLength - static_cast<long long>(answer.size())));
    return false;
  }
  return true;
}

std::string AnswerLocation(HINTERNET request) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (size == 0) return {};
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                           text.data(), &size, WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  text.resize(size / sizeof(wchar_t));
  std::string location = win::Narrow(text);
  location.erase(0, location.find_first_not_of(" \t"));
  location.erase(location.find_last_not_of(" \t") + 1);
  return location;
}

bool Exchange::Run(const HttpRequest& request) {
  Route route;
  if (!RouteFor(request.url, route, result_.error)) {
    result_.failure = HttpFailure::Other;
    return false;
  }
  post_ = request.post;
  peerHost_ = route.peer.host;
  peerPort_ = route.peer.port;
  if (!Open(request, route.url, route.viaProxy)) {
    Fail(GetLastError(), Phase::Connecting);
    return false;
  }
  const DWORD bodySize = static_cast<DWORD>(request.post ? request.body.size() : 0);
  if (!WinHttpSendRequest(h_.request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                          bodySize, 0)) {
    Fail(GetLastError(), Phase::Connecting);
    return false;
  }
  if (!Await(Phase::Connecting)) return false;
  lastMovement_ = Clock::now();
  if (request.post) {
    // The body goes out in pieces; a byte counts as sent (for the progress and the stall watch)
    // once WinHttpWriteData has taken it, as WinHTTP cannot tell what the peer has acknowledged.
    step_->body = request.body;
    size_t done = 0;
    report_(0, bodySize);
    while (done < step_->body.size()) {
      const DWORD piece = static_cast<DWORD>(std::min(step_->body.size() - done, kWritePiece));
      if (!WinHttpWriteData(h_.request, step_->body.data() + done, piece, nullptr)) {
        Fail(GetLastError(), Phase::Sending);
        return false;
      }
      if (!Await(Phase::Sending)) return false;
      if (step_->count == 0) {  // nothing taken and no error: the connection is gone
        Fail(ERROR_WINHTTP_CONNECTION_ERROR, Phase::Sending);
        return false;
      }
      done += step_->count;
      lastMovement_ = Clock::now();
      report_(static_cast<long long>(done), bodySize);
    }
  }
  answerSince_ = Clock::now();
  if (!WinHttpReceiveResponse(h_.request, nullptr)) {
    Fail(GetLastError(), Phase::Answering);
    return false;
  }
  if (!Await(Phase::Answering)) return false;
  if (!ReadAnswer(request.answerLimit, !request.post)) return false;
  // Where a redirect points, made absolute against the request (it is not followed).
  const std::string location = AnswerLocation(h_.request);
  if (result_.status >= 300 && result_.status < 400 && !location.empty()) {
    result_.location = AbsoluteLocation(route.url, location);
  }
  // The peer answered, so it has taken the whole body.
  if (request.post) report_(bodySize, bodySize);
  return true;
}

}  // namespace

bool HttpPerform(const HttpRequest& request, const HttpTimeouts& timeouts, HttpResult& result,
                 const HttpProgress& progress, const HttpCancelled& cancelled) {
  result = HttpResult{};
  Exchange exchange(timeouts, result, progress, cancelled);
  return exchange.Run(request);
}

}  // namespace zab
