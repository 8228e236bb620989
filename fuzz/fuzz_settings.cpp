// The settings file reader on a random ZabCompiler.ini: the start-up read of every option, then
// one key written and read back. Values come back at most 259 bytes long and never hold a line
// break; a written key reads back as written, and a key of another section keeps its value.
//
// Input: 1 byte choosing the keys, then the file's bytes.

#include <strings.h>

#include "FuzzSupport.h"
#include "app/Settings.h"
#include "app/WindowControls.h"
#include "platform/ProfileFile.h"
#include "transfer/TransferContext.h"

using namespace zab;
using namespace zab::fuzz;

namespace {

struct Key {
  const char* section;
  const char* key;
};
constexpr Key kKeys[] = {
    {"PROGRAM", "DIRECTORY"},    {"PROGRAM", "CALL_RETIO"},
    {"PROGRAM", "SERVO_TORQUE"}, {"REMOTE", "DIRECTORY"},
    {"REMOTE", "FLASH_AIR"},     {"program", "directory"},
    {"BINARY", "DISPATCH"},      {"A", "B"},
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

void CheckValue(const std::string& value) {
  Check(value.size() <= kProfileValueMax, "a value is at most 259 bytes");
  Check(value.find('\n') == std::string::npos, "a value holds no line break");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const uint8_t pick = in.Byte();
  const std::string_view file = in.Rest();
  const std::string& folder = FreshScratchFolder();
  const std::string path = folder + "/ZabCompiler.ini";
  WriteWholeFile(path, file);

  RandomUserInterface ui(ByteReader(nullptr, 0));
  PlainWindowControls controls;
  TransferContext context(path);
  context.ui = &ui;
  LoadSettings(context, controls);
  CheckValue(context.run.programDirectory);
  CheckValue(context.remoteDirectory);

  const Key& written = kKeys[pick % kKeyCount];
  const Key& other = kKeys[(pick / kKeyCount) % kKeyCount];
  const std::string before = ReadProfileString(path, other.section, other.key, "\x01");
  CheckValue(before);
  (void)ReadProfileInt(path, written.section, written.key, -7);

  const std::string value = "C:/robot/" + std::to_string(pick);
  if (WriteProfileString(path, written.section, written.key, value).ok()) {
    Check(ReadProfileString(path, written.section, written.key, "\x01") == value,
          "a written key reads back as written");
    const bool same = ReadProfileString(path, other.section, other.key, "\x01") == before;
    const bool sameKey = std::string(other.section).size() == std::string(written.section).size() &&
                         std::string(other.key).size() == std::string(written.key).size() &&
                         strcasecmp(other.section, written.section) == 0 &&
                         strcasecmp(other.key, written.key) == 0;
    Check(same || sameKey, "writing one key leaves another key's value alone");
  }
  return 0;
}
