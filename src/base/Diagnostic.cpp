#include "base/Diagnostic.h"

namespace zab {

void Show(UserInterface& ui, const Diagnostic& diagnostic) {
  ShowMessage(ui, diagnostic.id, Buttons::Ok, diagnostic.icon, diagnostic.args);
}

void Show(UserInterface& ui, const std::vector<Diagnostic>& diagnostics) {
  for (const Diagnostic& d : diagnostics) Show(ui, d);
}

bool ShowIfFailed(UserInterface& ui, const Status& status) {
  Show(ui, status.failures());
  return status.ok();
}

}  // namespace zab
