#include "compiler/CompileFailure.h"

namespace zab {

bool Fail(CompileContext& context, MessageId id, Icon icon, std::vector<std::string> args) {
  Diagnostic d{id, icon, std::move(args), std::nullopt};
  const CompileScratch& c = context.compile;
  if (c.fileStart != kNoPosition && c.cursor >= c.fileStart) {
    d.where = SourcePoint{context.source.currentPath, int64_t{c.cursor} - c.fileStart};
  }
  context.compile.diagnostics.push_back(std::move(d));
  return false;
}

}  // namespace zab
