#pragma once
// The words each HTTP client gives for a failure, declared once. The first group is found by the
// clients' own watch and reads the same on every system. The second group is what the Windows
// clients say where libcurl, the other systems' client, would describe the failure itself: they
// use its words, so a user (and a test) reads the same line everywhere.

#include <string>

namespace zab::http_failure {

// Found by the clients' own watch.
inline std::string Cancelled() { return "Operation cancelled"; }
inline std::string AnswerLate(long answerMs) {
  return "Operation timed out: no complete answer within " + std::to_string(answerMs) +
         " milliseconds";
}
inline std::string Stalled(bool sending, long stallMs) {
  return std::string("Operation timed out: nothing ") + (sending ? "sent" : "received") + " for " +
         std::to_string(stallMs) + " milliseconds";
}

// In libcurl's words.
inline std::string OutOfMemory() { return "out of memory"; }
inline std::string HostNotResolved(const std::string& host) {
  return "Could not resolve host: " + host;
}
inline std::string ConnectTimedOut(long long afterMs) {
  return "Connection timed out after " + std::to_string(afterMs) + " milliseconds";
}
inline std::string CannotConnect(const std::string& host, const std::string& port,
                                 long long afterMs) {
  return "Failed to connect to " + host + " port " + port + " after " + std::to_string(afterMs) +
         " ms: Couldn't connect to server";
}
inline std::string TimedOut(long long afterMs, long long received) {
  return "Operation timed out after " + std::to_string(afterMs) + " milliseconds with " +
         std::to_string(received) + " bytes received";
}
inline std::string ConnectionReset(bool sending) {
  return sending ? "Send failure: Connection was reset" : "Recv failure: Connection was reset";
}
inline std::string NoReply(bool nothingReceived) {
  return nothingReceived ? "Empty reply from server" : "Weird server reply";
}
inline std::string AnswerCut(long long missing) {
  return "transfer closed with " + std::to_string(missing) + " bytes remaining to read";
}

}  // namespace zab::http_failure
