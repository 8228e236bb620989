#include "compiler/SourceLoader.h"

#include <fcntl.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "base/MessageCatalogue.h"
#include "compiler/BinaryFit.h"
#include "compiler/DisplayPath.h"
#include "platform/Paths.h"

namespace zab {
namespace {

// An open regular file; directories and other special files count as "cannot be opened".
class InputFile {
 public:
  explicit InputFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    struct stat st{};
    if (::fstat(fd_, &st) != 0) {
      error_ = errno;
    } else if (!S_ISREG(st.st_mode)) {
      error_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    if (error_ != 0) Close();
    if (fd_ >= 0) size_ = st.st_size;
  }
  ~InputFile() { Close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Error() const { return error_; }  // why it is not open (errno)
  int64_t Size() const { return size_; }

  // Reads up to `count` bytes from the start; the number actually read.
  int64_t ReadAll(uint8_t* into, int64_t count) {
    int64_t done = 0;
    while (done < count) {
      const ssize_t got = ::pread(fd_, into + done, static_cast<size_t>(count - done), done);
      if (got <= 0) break;
      done += got;
    }
    return done;
  }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  int64_t size_ = 0;
  int error_ = 0;
};

}  // namespace

Status LoadSourceFile(CompileContext& context, const std::string* fallbackName,
                      const std::string& path) {
  // A called file's name was written on another desktop: find it as written, in this system's
  // encoding, or in another letter case.
  std::string opened =
      fallbackName ? ResolveSourceName(context.run.programDirectory, *fallbackName) : path;
  auto file = std::make_unique<InputFile>(opened);

  if (!file->IsOpen() && fallbackName && context.ui) {
    if (ShowMessage(*context.ui, MessageId::ProgramNotFoundSwitchFolder, Buttons::YesNo, Icon::Information,
                    {DisplayPath(context, path)}) == Answer::Yes) {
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
    return Diagnostic{MessageId::ProgramNotFound, Icon::Error, {DisplayPath(context, path)}, {},
                      FileReason(opened, file->Error())};
  }

  // All the text of one compile shares the 16 MiB SourceBuffer; a file that would not fit is
  // refused whole rather than cut.
  if (!context.source.bytes) context.NewSourceBuffer();
  if (file->Size() > static_cast<int64_t>(kSourceBufferSize) - context.source.length) {
    return Diagnostic{MessageId::SourcesTooLarge, Icon::Error, {DisplayPath(context, path)}, {}};
  }

  // Only what was actually read counts as text (a file that shrank while it was read).
  const int64_t read = file->ReadAll(context.source.bytes.get() + context.source.length, file->Size());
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
    return Diagnostic{MessageId::BinaryNotRead, Icon::Error, {}, {}, FileReason(path, file.Error())};
  }
  if (longer == LongBinary::Refuse) {
    if (Status fits = BinaryFitsImage(context, path, file.Size()); !fits.ok()) return fits;
  }
  context.EnsureImageBuffer();
  const int64_t want = file.Size() < kImageBufferSize ? file.Size() : kImageBufferSize;
  context.image.length = static_cast<int32_t>(file.ReadAll(context.image.bytes.get(), want));
  return {};
}

}  // namespace zab
