#include "base/Diagnostic.h"

namespace zab {

void Show(UserInterface& ui, const Diagnostic& diagnostic) {
  ShowMessage(ui, diagnostic.id, Buttons::Ok, diagnostic.icon, diagnostic.args);
}

}  // namespace zab
