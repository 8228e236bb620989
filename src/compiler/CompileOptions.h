#pragma once
// What the person chooses for a compile: the address and value conversions for the newer robot,
// the servo torque limit, and the waits put before the program and before each called file.

#include <cstdint>

#include "base/Settings.h"

namespace zab {

struct CompileOptions {
  bool moveLedAddresses = false;  // LED addresses moved to the newer robot's
  bool limitServoTorque = false;  // servo torque bytes limited to servoTorque
  bool rewriteFaceTests = false;  // face-direction tests rewritten for the newer robot
  int32_t servoTorque = 0;        // percent
  bool callWait = false;          // a wait before each file's code, by its size
  bool startWaitCheck = false;    // a wait at the very start
  int32_t startWaitTime = 0;      // its count
  // Source bytes per unit of call wait; 0 or less means the usual 900.
  int32_t callRatio = kDefaultCallRatio;
};

}  // namespace zab
