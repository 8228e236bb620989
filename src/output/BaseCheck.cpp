/*
 * Refuses an explicit base for the image, with the base in hex as the message argument: past the
 * largest 32-bit signed position for the program or any relocation target, and for STARTUP.BIN
 * also inside the dispatch area or too far past the file's end.
 */
#include "output/BaseCheck.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/Paths.h"

namespace zab {
namespace {

constexpr int64_t kLargestPosition = std::numeric_limits<int32_t>::max();

std::string Hex(int64_t value) {
  char text[32];
  // Zero-padded to eight digits, for example 0x30000 gives "0x00030000".
  std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(value));
  return text;
}

Diagnostic Refusal(MessageId id, std::vector<std::string> args) {
  return {id, Icon::Error, std::move(args), std::nullopt};
}

}  // namespace

Status BaseFitsTargets(const CompileContext& context, const std::vector<Relocation>& relocations,
                       int64_t base) {
  bool fits = base + context.image.length <= kLargestPosition;
  // Every target is checked, not just the first; with base 0x7FFF0000 any target at 0x10000 or
  // more gives 0x80000000, which is refused.
  for (const Relocation& r : relocations) {
    if (base + r.target > kLargestPosition) fits = false;
  }
  if (!fits) return Refusal(MessageId::BaseOutOfRange, {Hex(base)});
  return {};
}

Status StartupBaseAllowed(const CompileContext& context, const std::string& path,
                          const std::vector<Relocation>& relocations, int64_t base) {
  if (base < kDispatchAreaEnd) return Refusal(MessageId::BaseInDispatchArea, {Hex(base)});
  std::error_code ec;
  const auto size = std::filesystem::file_size(FsPath(path), ec);
  // A missing file is left to the open, which says so.
  if (!ec && base != kDirectRunPosition && base - static_cast<int64_t>(size) > kLargestHole) {
    return Refusal(MessageId::BaseFarPastEnd, {Hex(base), Hex(static_cast<int64_t>(size))});
  }
  return BaseFitsTargets(context, relocations, base);
}

}  // namespace zab
