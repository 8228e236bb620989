// ZabCompiler: the window. It keeps ZabCompiler.ini and reads Ninshiki.csv beside the executable.
#include <QApplication>

#include "gui/AppSetup.h"
#include "gui/MainWindow.h"
#include "platform/Paths.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  zab::gui::PrepareApplication(app);
  zab::gui::MainWindow window(zab::JoinPath(zab::ExecutableDirectory(), "ZabCompiler.ini"));
  window.exec();
  return 0;
}
