// ZabCompiler: the window. `ZabCompiler [FILE]` opens FILE as Load would; --settings names the
// settings file. Otherwise the settings are a ZabCompiler.ini beside the executable when there is
// one (a portable copy), else the user's own in $XDG_CONFIG_HOME/ZabCompiler.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "base/UserFiles.h"
#include "gui/AppSetup.h"
#include "gui/MainWindow.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  zab::gui::PrepareApplication(app);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Compiles ZM4 programs for the robot."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption settingsOption(
      QStringLiteral("settings"), QStringLiteral("Settings file to use."), QStringLiteral("FILE"));
  parser.addOption(settingsOption);
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("A .ZM4, .TXT or .BIN file to load."),
                               QStringLiteral("[FILE]"));
  parser.process(app);
  if (parser.positionalArguments().size() > 1) {
    std::fprintf(stderr, "ZabCompiler: one file at most\n");
    return 2;
  }

  const std::string settings = QFile::encodeName(parser.value(settingsOption)).toStdString();
  zab::gui::MainWindow window(zab::LocateUserFiles(settings));
  if (!parser.positionalArguments().isEmpty()) {
    // A full path, as the Load dialog gives, so that the remembered path means the same later.
    const std::string file =
        QFile::encodeName(QFileInfo(parser.positionalArguments().first()).absoluteFilePath())
            .toStdString();
    // Once the window shows, so that its questions and messages stand in front of it.
    QTimer::singleShot(0, &window, [&window, file] { window.OpenFile(file); });
  }
  window.exec();
  return 0;
}
