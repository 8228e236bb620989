/*
 * Console helpers on POSIX: arguments are copied as given, no console setup is needed, and the
 * terminal and color checks use isatty and the TERM and NO_COLOR variables.
 */
#include "platform/ProgramArguments.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zab {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void PrepareConsole() {}

bool InputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }

bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

bool ErrorShowsColor() {
  const char* term = std::getenv("TERM");
  return ErrorIsTerminal() && !(term && std::strcmp(term, "dumb") == 0);
}

bool NoColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  // An empty NO_COLOR counts as unset.
  return value && *value;
}

}  // namespace zab
