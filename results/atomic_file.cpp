/*
 * Writes a file so that its name never appears until all its bytes do. writeFileAtomically creates
 * the folder and gets a fresh temporary name from createTemporary. It fills that file through
 * writeAll with the caller's WriteCall, syncs and closes it, gives it its final name with
 * renameNew, and then syncs the folder. Each step runs only when the ones before it succeeded. A
 * failure after the temporary file exists but before it is renamed removes that file. The small
 * wrappers let one sequence run on POSIX descriptors and on the Windows CRT.
 */
#include "results/atomic_file.h"

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr int kCreateFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
constexpr int kCreateMode = _S_IREAD | _S_IWRITE;
int openNew(const std::filesystem::path& path) { return _wopen(path.c_str(), kCreateFlags, kCreateMode); }
int syncFile(int descriptor) { return _commit(descriptor); }
int closeFile(int descriptor) { return _close(descriptor); }
#else
// O_EXCL makes the open fail with EEXIST when the name is taken, and createTemporary relies on
// that to move on to the next number.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
constexpr mode_t kCreateMode = 0644;
int openNew(const std::filesystem::path& path) { return ::open(path.c_str(), kCreateFlags, kCreateMode); }
int syncFile(int descriptor) { return ::fsync(descriptor); }
int closeFile(int descriptor) { return ::close(descriptor); }
#endif

std::string reason(int error) { return std::generic_category().message(error); }

Status failure(const std::string& what, const std::filesystem::path& path, int error) {
  return Status::failure("cannot " + what + " " + path.string() + ": " + reason(error));
}

// Moves the whole temporary file to its name, refusing to replace a file
// of that name.
Status renameNew(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` already exists.
  // MOVEFILE_WRITE_THROUGH makes the call return only after the move is flushed.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return Status::success();
  return Status::failure("cannot rename to " + to.string() + ": Windows error " + std::to_string(GetLastError()));
#else
  // link() fails on an existing name where rename() would replace it.
  if (::link(from.c_str(), to.c_str()) != 0) return failure("create", to, errno);
  ::unlink(from.c_str());
  // When the unlink above fails, the temporary name is left as a second link to the same, complete
  // data.
  return Status::success();
#endif
}

// The new name reaches the disk with the folder's own entry list.
Status syncFolder(const std::filesystem::path& folder) {
#ifdef _WIN32
  (void)folder;
  return Status::success();
#else
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return failure("open", folder, errno);
  const int synced = ::fsync(descriptor);
  // errno is kept before close(), which may overwrite it, so the message reports the fsync error.
  const int error = errno;
  ::close(descriptor);
  return synced == 0 ? Status::success() : failure("sync", folder, error);
#endif
}

Status writeAll(int descriptor, std::string_view bytes, const WriteCall& write, const std::filesystem::path& path) {
  while (!bytes.empty()) {
    const long long taken = write(descriptor, bytes.data(), bytes.size());
    // A write interrupted by a signal is simply retried.
    if (taken < 0 && errno == EINTR) continue;
    // A call that takes no bytes may leave errno unset, so it is reported as ENOSPC, the full-disk
    // message.
    if (taken <= 0) return failure("write", path, taken == 0 ? ENOSPC : errno);
    // A partial write shortens the view and loops: with 10 bytes and a call that takes 4, the next
    // call gets the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(taken));
  }
  return Status::success();
}

// A name no other writer in this or another process is using at once:
// O_EXCL refuses a name that exists, and the next number is tried.
int createTemporary(const std::filesystem::path& folder, const std::string& name, std::filesystem::path& path) {
  // The counter is shared by every call and thread in the process. A name another process already
  // holds is caught by O_EXCL, and the next number is tried.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = folder / (std::string(kTemporaryPrefix) + name + "." + std::to_string(counter++));
    const int descriptor = openNew(path);
    // Any error other than EEXIST stops at once with its errno. After 100 taken names, -1 is
    // returned with errno still EEXIST.
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

}  // namespace

WriteCall systemWrite() {
  return [](int descriptor, const char* bytes, std::size_t count) -> long long {
#ifdef _WIN32
    return _write(descriptor, bytes, static_cast<unsigned>(count));
#else
    return ::write(descriptor, bytes, count);
#endif
  };
}

Status writeFileAtomically(const std::filesystem::path& folder, const std::string& name, std::string_view bytes,
                           const WriteCall& write) {
  std::error_code error;
  // An existing folder is not an error here.
  std::filesystem::create_directories(folder, error);
  if (error) return Status::failure("cannot create folder " + folder.string() + ": " + error.message());
  std::filesystem::path temporary;
  const int descriptor = createTemporary(folder, name, temporary);
  // errno is the one left by the last open in createTemporary.
  if (descriptor < 0) return failure("create a file in", folder, errno);

  Status status = writeAll(descriptor, bytes, write, temporary);
  if (status.ok() && syncFile(descriptor) != 0) status = failure("sync", temporary, errno);
  // close runs even after a failed write or sync, so the descriptor is always released. Its own
  // failure is reported only when nothing failed before it.
  if (closeFile(descriptor) != 0 && status.ok()) status = failure("close", temporary, errno);
  if (status.ok()) status = renameNew(temporary, folder / name);
  if (!status.ok()) {
    // The error_code form does not throw. A failed removal is ignored so that the first failure is
    // the one returned.
    std::filesystem::remove(temporary, error);
    return status;
  }
  // A failed folder sync is reported, but by then the file is already in place under its name and
  // is not removed.
  return syncFolder(folder);
}
