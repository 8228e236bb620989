#include "gui/AppSetup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "base/Version.h"
#include "gui/AppIcon.h"
#include "gui/DialogLayout.h"

namespace zab::gui {

void PrepareApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("ZabCompiler"));
  QApplication::setApplicationVersion(QStringLiteral(ZAB_VERSION));
  // Ties the window to its desktop entry, so that docks and Wayland desktops show its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.zabcompiler.ZabCompiler"));
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

  // はい / いいえ / キャンセル and the file dialog's texts come from Qt's own translation.
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  } else {
    delete translator;
  }
  QApplication::setFont(DialogFont(9));
  QApplication::setWindowIcon(ApplicationIcon());
}

}  // namespace zab::gui
