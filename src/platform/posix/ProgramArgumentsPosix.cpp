#include "platform/ProgramArguments.h"

#include <unistd.h>

namespace zab {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void PrepareConsole() {}

bool InputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }

bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

}  // namespace zab
