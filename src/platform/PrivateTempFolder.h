#pragma once
// A folder of the tool's own in the temporary-files folder, for a file whose plain name other
// users and other runs use too (the FlashAir road's TEMP.BIN): made under a name nobody holds
// (created exclusively, as mkdtemp does), open to its owner only, and removed with everything in
// it when the object goes, whatever happened meanwhile.

#include <string>

#include "platform/SystemError.h"

namespace zab {

class PrivateTempFolder {
 public:
  // Makes <parent><prefix> followed by six random letters and digits; `parent` with or without
  // its trailing separator.
  PrivateTempFolder(const std::string& parent, const std::string& prefix);
  ~PrivateTempFolder();
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  bool made() const { return !path_.empty(); }
  // Why it could not be made, at `parent` and marked `unopened`; only when not made().
  const SystemError& error() const { return error_; }
  // The folder with its trailing "/"; empty when it could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  SystemError error_;
};

}  // namespace zab
