/*
 * Fills `local` with the local calendar time of `moment`; false on failure.
 */
#include "platform/LocalTime.h"

namespace zab {

bool LocalTime(std::time_t moment, std::tm& local) {
  local = std::tm{};
  return ::localtime_s(&local, &moment) == 0;
}

}  // namespace zab
