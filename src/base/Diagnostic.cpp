#include "base/Diagnostic.h"

#include <cerrno>
#include <cstring>

namespace zab {

std::string FileReason(const std::string& path, int error) {
  return path + ": " + std::strerror(error ? error : EIO);
}

void Show(UserInterface& ui, const Diagnostic& diagnostic) {
  ShowMessage(ui, diagnostic.id, Buttons::Ok, diagnostic.icon, diagnostic.args);
  if (!diagnostic.detail.empty()) ui.ShowDetail(diagnostic.detail);
}

void Show(UserInterface& ui, const std::vector<Diagnostic>& diagnostics) {
  for (const Diagnostic& d : diagnostics) Show(ui, d);
}

bool ShowIfFailed(UserInterface& ui, const Status& status) {
  Show(ui, status.failures());
  return status.ok();
}

}  // namespace zab
