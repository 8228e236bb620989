#include "platform/ProgramArguments.h"

namespace zab {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void PrepareConsole() {}

}  // namespace zab
