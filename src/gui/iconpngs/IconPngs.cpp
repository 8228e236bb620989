// Writes the window's icon as the PNG files of the desktop's icon theme, so that the menu and the
// window show the same picture: IconPngs FOLDER NAME SIZE... writes FOLDER/SIZExSIZE/apps/NAME.png.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "gui/AppIcon.h"

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: IconPngs FOLDER NAME SIZE...\n");
    return 2;
  }
  // Drawn off screen: the build needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "IconPngs: bad size '%s'\n", argv[i]);
      return 2;
    }
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
    const QString file = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!QDir().mkpath(dir) || !zab::gui::RobotPixmap(size).save(file, "PNG")) {
      std::fprintf(stderr, "IconPngs: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
