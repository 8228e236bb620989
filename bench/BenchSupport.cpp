#include "BenchSupport.h"

#include <unistd.h>

#include <cstdlib>

namespace zab::bench {

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    const std::string path = std::filesystem::temp_directory_path().string() + "/zabbench-" +
                             std::to_string(static_cast<long>(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  // Registered once the name is made, so that it runs before the name is destroyed at exit (a
  // handler registered while it was being made ran after, found it empty, and left every run's
  // folder behind).
  static const bool removedAtExit = [] {
    return std::atexit([] {
             std::error_code ignored;
             std::filesystem::remove_all(folder, ignored);
           }) == 0;
  }();
  (void)removedAtExit;
  return folder;
}

}  // namespace zab::bench
