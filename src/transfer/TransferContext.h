#pragma once
// The context as Direct run works on it: the output context and the card the program goes to,
// which neither the compiler nor the writer reads.

#include <string>

#include "output/OutputContext.h"

namespace zab {

struct TransferContext : OutputContext {
  using OutputContext::OutputContext;

  // Read from the settings at start-up and kept for the whole run.
  std::string remoteDirectory;  // the card folder Direct run writes into
  bool flashAir = false;        // Direct run goes over Wi-Fi to the card
};

}  // namespace zab
