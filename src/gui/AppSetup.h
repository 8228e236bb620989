#pragma once
// What the application sets up before its window: Japanese for Qt's own texts (standard buttons,
// file dialogs), the dialog font and the icon.

class QApplication;

namespace zab::gui {

void PrepareApplication(QApplication& app);

}  // namespace zab::gui
