#include "BenchSupport.h"

#include <unistd.h>

#include <cstdlib>

namespace zab::bench {

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    const std::string path = std::filesystem::temp_directory_path().string() + "/zabbench-" +
                             std::to_string(static_cast<long>(getpid()));
    std::filesystem::create_directories(path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return path;
  }();
  return folder;
}

}  // namespace zab::bench
