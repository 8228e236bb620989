#include "compiler/SourceLoader.h"

#include <algorithm>

#include "base/MessageCatalogue.h"
#include "compiler/BinaryFit.h"
#include "compiler/DisplayPath.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace zab {

Status LoadSourceFile(CompileContext& context, const std::string* fallbackName,
                      const std::string& path) {
  // A called file's name was written on another desktop: find it as written, in this system's
  // encoding, or in another letter case.
  std::string opened =
      fallbackName ? ResolveSourceName(context.run.programDirectory, *fallbackName) : path;
  auto file = std::make_unique<InputFile>(opened);

  if (!file->IsOpen() && fallbackName && context.ui) {
    if (Ask(*context.ui, MessageId::ProgramNotFoundSwitchFolder, {DisplayPath(context, path)}) ==
        Answer::Yes) {
      const std::string folder = FolderOf(context.source.currentPath);
      opened = ResolveSourceName(folder, *fallbackName);
      file = std::make_unique<InputFile>(opened);
      if (file->IsOpen()) {
        context.run.programDirectory = folder;
        context.settings.Write(SettingKey::ProgramDirectory, folder, context.ui);
      }
    }
  }
  if (!file->IsOpen()) {
    Diagnostic notFound{MessageId::ProgramNotFound,
                        Icon::Error,
                        {DisplayPath(context, path)},
                        {},
                        FileReason(file->Error())};
    notFound.reason = FileReasonInJapanese(file->Error());
    return notFound;
  }

  // All the text of one compile shares the 16 MiB SourceBuffer; a file that would not fit is
  // refused whole rather than cut.
  if (!context.source.bytes) context.NewSourceBuffer();
  if (file->Size() > static_cast<int64_t>(kSourceBufferSize) - context.source.length) {
    return Diagnostic{MessageId::SourcesTooLarge, Icon::Error, {DisplayPath(context, path)}, {}};
  }

  // Only what was actually read counts as text (a file that shrank while it was read).
  const SystemResult<int64_t> got = file->ReadAt(
      0, context.source.bytes.get() + context.source.length, static_cast<size_t>(file->Size()));
  const int64_t read = got.ok() ? *got : 0;
  context.compile.lastFileSize = static_cast<int32_t>(read);
  context.compile.fileStart = context.source.length;
  context.compile.cursor = context.source.length;
  context.source.length += context.compile.lastFileSize;
  context.source.currentPath = path;
  context.source.currentOpened = opened;
  // Remembered so that the image is never written over a file it was compiled from.
  if (fallbackName) context.source.calledPaths.push_back(opened);
  return {};
}

Status LoadMainProgram(CompileContext& context, const std::string& path) {
  context.NewSourceBuffer();
  Status status = LoadSourceFile(context, nullptr, path);
  if (!status.ok()) {
    context.source.length = 0;
    context.source.mainLength = 0;
    return status;
  }
  context.source.mainLength = context.source.length;
  context.source.mainPath = path;
  return {};
}

Status LoadBinaryProgram(CompileContext& context, const std::string& path, LongBinary longer) {
  InputFile file(path);
  if (!file.IsOpen()) {
    Diagnostic notRead{MessageId::BinaryNotRead, Icon::Error, {}, {}, FileReason(file.Error())};
    notRead.reason = FileReasonInJapanese(file.Error());
    return notRead;
  }
  if (longer == LongBinary::Refuse) {
    if (Status fits = BinaryFitsImage(context, path, file.Size()); !fits.ok()) return fits;
  }
  context.EnsureImageBuffer();
  const int64_t want = file.Size() < kImageBufferSize ? file.Size() : kImageBufferSize;
  const SystemResult<int64_t> got =
      file.ReadAt(0, context.image.bytes.get(), static_cast<size_t>(want));
  context.image.length = static_cast<int32_t>(got.ok() ? *got : 0);
  // The program's own file from now on: the image is never written back over it.
  context.source.mainPath = path;
  return {};
}

}  // namespace zab
