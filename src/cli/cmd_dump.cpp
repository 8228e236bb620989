// zabc dump: a listing of a binary program file, one instruction per line.
#include <filesystem>
#include <iostream>

#include "base/Diagnostic.h"
#include "cli/Command.h"
#include "compiler/Listing.h"
#include "compiler/SourceLoader.h"
#include "platform/Paths.h"

namespace zab::cli {
namespace {

int RunDump(const std::string& path) {
  TerminalUserInterface ui;
  CompileContext context("");
  context.ui = &ui;
  // A longer file is listed as far as a program goes, with the note below.
  if (!ShowIfFailed(ui, LoadBinaryProgram(context, path, LongBinary::FirstPart))) {
    return kExitFailure;
  }
  std::cout << ListImage(context.image.bytes.get(), context.image.length);
  // A program is at most 1 MiB; say so rather than let a longer file look complete.
  std::error_code ec;
  const auto size = std::filesystem::file_size(FsPath(path), ec);
  if (!ec && size > static_cast<uintmax_t>(context.image.length)) {
    std::cerr << path << ": only the first " << context.image.length << " of " << size
              << " bytes are a program and are listed" << std::endl;
  }
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  auto path = std::make_shared<std::string>();
  CLI::App* sub = root.add_subcommand("dump", "List the instructions of a binary program file");
  sub->add_option("file", *path, "Binary program file (.BIN)")->required();
  sub->callback([path, &exitCode] { exitCode = RunDump(*path); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
