/*
 * Fills a std::tm with local time through the reentrant localtime_r.
 */
#include "platform/LocalTime.h"

namespace zab {

bool LocalTime(std::time_t moment, std::tm& local) {
  local = std::tm{};
  return ::localtime_r(&moment, &local) != nullptr;
}

}  // namespace zab
