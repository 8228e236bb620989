// The FlashAir road's second half: TEMP.BIN read back and handed to the card.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/MessageCatalogue.h"
#include "transfer/DirectRun.h"
#include "transfer/FlashAirClient.h"

namespace zab {
namespace {

// The whole of a regular file; false when it cannot be opened or read to its end.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (ok && got < data.size()) {
      const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else got += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::string FlashAirHost(const CompileContext& context) {
  return context.settings.Text(SettingKey::FlashAirHost);
}

bool UploadTempImage(CompileContext& context, const std::string& path) {
  return UploadTempImage(context, path, FlashAirHost(context), HttpTimeouts{});
}

bool UploadTempImage(CompileContext& context, const std::string& path, const std::string& host,
                     const HttpTimeouts& timeouts) {
  std::vector<uint8_t> data;
  if (!ReadWholeFile(path, data)) {
    ShowMessage(*context.ui, MessageId::TempBinNotRead, Buttons::Ok, Icon::Warning);
    return false;
  }
  if (!UploadToFlashAir(*context.ui, host, "TEMP.BIN", data.data(), data.size(), timeouts)) {
    ShowMessage(*context.ui, MessageId::FlashAirUnreachable, Buttons::Ok, Icon::Warning);
    return false;
  }
  return true;
}

}  // namespace zab
