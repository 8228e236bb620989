#pragma once
// What the tests compare of a platform result: the system's error number, 0 when it went well.

#include "platform/SystemError.h"

namespace zab::test {

template <class T>
int ErrorCode(const SystemResult<T>& result) {
  return result.ok() ? 0 : result.error().code;
}

}  // namespace zab::test
