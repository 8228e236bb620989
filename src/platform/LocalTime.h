#pragma once
// The local calendar time of a moment, safe to call from any thread.

#include <ctime>

namespace zab {

// False when the system cannot express `moment` in local time; `local` is then left zeroed.
bool LocalTime(std::time_t moment, std::tm& local);

}  // namespace zab
