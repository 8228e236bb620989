// zabc resolve PROG.TXT: turns a text source with named jumps into the ZM4 file beside it.
#include <iostream>

#include "cli/Command.h"
#include "cli/Questions.h"
#include "cli/DiagnosticOptions.h"
#include "compiler/CompileContext.h"
#include "resolver/BlockNameResolver.h"

namespace zab::cli {
namespace {

// The text source to resolve and the options every command shares, filled by Setup.
struct ResolveOptions {
  std::string textPath;
  CommonOptions common;
};

int RunResolve(const ResolveOptions& options) {
  // The session is built from the common options first; if it fails, the arguments are at fault
  // and nothing has been read or written.
  CommandSession session("resolve", options.common);
  if (!session.ok()) return kExitUsage;
  CompileContext& context = session.context;
  // Neither the text source nor the ZM4 file named after it may be the settings file, and this is
  // checked before the resolver writes anything.
  if (!ShowIfFailed(session.ui, SettingsApart(context.settings.path(),
                                              {options.textPath, Zm4PathFor(options.textPath)}))) {
    return kExitFailure;
  }
  const Status resolved = ResolveBlockNames(context, options.textPath);
  // A failed resolve is shown, then each failure is printed to standard error in an editor's error
  // format.
  if (!ShowIfFailed(*context.ui, resolved)) {
    PrintEditorError(std::cerr, resolved.failures());
    return kExitFailure;
  }
  NoteDone("the resolve succeeded");
  // The file written, for scripts that go on with it (e.g. zabc compile).
  if (!Output().quiet) std::cout << Zm4PathFor(options.textPath) << std::endl;
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  auto options = std::make_shared<ResolveOptions>();
  CLI::App* sub = root.add_subcommand("resolve",
                                      "Turn a text source whose jumps name blocks into a ZM4 file "
                                      "beside it (PROG.TXT -> PROG.ZM4)");
  sub->add_option("text", options->textPath, "Text source with named jumps")->required();
  AddCommonOptions(*sub, options->common);
  // Declares the one question this command may ask, whether a hexadecimal jump target is taken as
  // a block name.
  DeclareQuestions(*sub, {MessageId::HexTargetAsBlockName});
  sub->callback([options, &exitCode] { exitCode = RunResolve(*options); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
