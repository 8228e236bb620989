#pragma once
// Whether the image may go out at an explicit base. Asked once the relocations are collected and
// before the destination is touched, so that a refusal leaves it as it was.

#include <cstdint>
#include <string>

#include <vector>

#include "base/Diagnostic.h"
#include "compiler/CompileContext.h"
#include "compiler/WalkImage.h"

namespace zab {

// The part of STARTUP.BIN that the robot's dispatch reads: no program may be placed in it.
constexpr int64_t kDispatchAreaEnd = 0x30000;
// The most STARTUP.BIN may grow past its end for one program: one program's room.
constexpr int64_t kLargestHole = 0x60000;
// The robot reads a directly started program here, whatever the card image's length.
constexpr int64_t kDirectRunPosition = 0x420000;

// Fails with message 173 when the program placed at `base`, or one of the targets in
// `relocations` moved by `base`, would lie past the largest 32-bit signed position.
Status BaseFitsTargets(const CompileContext& context, const std::vector<Relocation>& relocations,
                       int64_t base);

// STARTUP.BIN at `path`, written at `base`: fails when the program would lie
// in the dispatch area (171), would leave more than kLargestHole bytes of nothing behind the
// file's end (172; the direct-run position excepted), or does not fit (173).
Status StartupBaseAllowed(const CompileContext& context, const std::string& path,
                          const std::vector<Relocation>& relocations, int64_t base);

}  // namespace zab
