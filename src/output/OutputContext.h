#pragma once
// The context as the image writer, the dispatch lookup and the recognition-word picker work on it:
// the compile context and the recognition words, which the compiler never reads.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/UserFiles.h"
#include "compiler/CompileContext.h"

namespace zab {

constexpr int32_t kRecognitionWordMax = 324;

struct RecognitionWord {
  std::string word;  // raw bytes of the list file (code page 932)
  int16_t number = 0;
};

struct OutputContext : CompileContext {
  using CompileContext::CompileContext;
  // The settings file and the list folders as LocateUserFiles found them.
  explicit OutputContext(const UserFiles& files)
      : CompileContext(files), recognitionListFolders(files.listFolders) {}

  // Where Ninshiki.csv is looked for, in order; empty: the settings file's folder. Kept for the
  // whole run.
  std::vector<std::string> recognitionListFolders;
  // Read once, when first wanted, and kept for the rest of the run: none until Ninshiki.csv loads.
  std::optional<std::vector<RecognitionWord>> recognitionWords;
};

}  // namespace zab
