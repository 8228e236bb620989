// ZabCompiler: the window. `ZabCompiler [FILE]` opens FILE as Load would; --settings names the
// settings file. Otherwise the settings are a ZabCompiler.ini beside the executable when there is
// one (a portable copy), else the user's own in $XDG_CONFIG_HOME/ZabCompiler.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/EditorTexts.h"
#include "base/MessageCatalogue.h"
#include "base/UserFiles.h"
#include "base/Version.h"
#include "gui/AppSetup.h"
#include "gui/MainWindow.h"

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Whether the platform plugin Qt is about to load has a display to show the window on, told as
// Qt tells it: the -platform argument, else QT_QPA_PLATFORM (a list separated by ";", each with
// ":options"), else the desktop's default, X11 or Wayland. Only those two need a display that
// may be missing; any other plugin (offscreen for the tests, vnc, eglfs...) is left to Qt.
bool DisplayAvailable(int argc, char* argv[]) {
  std::string platforms;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "-platform" || arg == "--platform") && i + 1 < argc) platforms = argv[i + 1];
  }
  if (platforms.empty() && IsSet("QT_QPA_PLATFORM")) platforms = std::getenv("QT_QPA_PLATFORM");
  const bool x11 = IsSet("DISPLAY");
  // Wayland clients connect to wayland-0 when WAYLAND_DISPLAY is not set.
  const bool wayland = IsSet("WAYLAND_DISPLAY") ||
                       (IsSet("XDG_RUNTIME_DIR") &&
                        QFileInfo::exists(QFile::decodeName(std::getenv("XDG_RUNTIME_DIR")) +
                                          QStringLiteral("/wayland-0")));
  if (platforms.empty()) return x11 || IsSet("WAYLAND_DISPLAY");
  std::string_view rest = platforms;
  while (!rest.empty()) {
    const size_t end = rest.find(';');
    std::string_view name = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    name = name.substr(0, name.find(':'));
    if (name.empty()) continue;
    if (name == "xcb") {
      if (x11) return true;
    } else if (name.rfind("wayland", 0) == 0) {
      if (wayland) return true;
    } else {
      return true;
    }
  }
  return false;
}

bool AsksHelpOrVersion(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" ||
        arg == "--version") {
      return true;
    }
  }
  return false;
}

// The options of the window's command line, read by `app` (it exits for --help and --version).
struct CommandLine {
  QCommandLineParser parser;
  QCommandLineOption settingsOption{
      QStringLiteral("settings"), QStringLiteral("Settings file to use."), QStringLiteral("FILE")};

  explicit CommandLine(const QCoreApplication& app) {
    parser.setApplicationDescription(QStringLiteral("Compiles ZM4 programs for the robot."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(settingsOption);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A .ZM4, .TXT or .BIN file to load."),
                                 QStringLiteral("[FILE]"));
    parser.process(app);
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  // Without a display Qt would abort with its own words about platform plugins (exit 134): say
  // in one line, in both languages, what is missing and what to use instead. --help and
  // --version need no display.
  if (!DisplayAvailable(argc, argv)) {
    if (AsksHelpOrVersion(argc, argv)) {
      QCoreApplication core(argc, argv);
      QCoreApplication::setApplicationName(QStringLiteral("ZabCompiler"));
      QCoreApplication::setApplicationVersion(QStringLiteral(ZAB_VERSION));
      CommandLine commandLine(core);
    }
    const std::string ja(zab::MessageText(zab::MessageId::NoDisplay));
    const std::string en(zab::EnglishText(zab::MessageId::NoDisplay));
    std::fprintf(stderr, "ZabCompiler: [%d] %s (%s)\n",
                 zab::MessageNumber(zab::MessageId::NoDisplay), ja.c_str(), en.c_str());
    return 1;
  }

  QApplication app(argc, argv);
  zab::gui::PrepareApplication(app);

  const CommandLine commandLine(app);
  const QCommandLineParser& parser = commandLine.parser;
  const QCommandLineOption& settingsOption = commandLine.settingsOption;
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
