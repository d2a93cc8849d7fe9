#include "report_file.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

char g_path[PATH_MAX + 16] = {};
// Whether a report of this run has been written: this process's own
// flag, or the one it is kept in for another process to read.
std::atomic<int> g_ownWritten{0};
std::atomic<int>* g_written = &g_ownWritten;
static_assert(std::atomic<int>::is_always_lock_free);

// The report file opened for appending, or -1. Never follows a symbolic link
// and never blocks on a FIFO; anything but a regular file is closed again.
int openReportFile(const char* path) noexcept {
  if (path[0] == '\0') return -1;
  const int fd = open(
      path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Writes `text` in one write; a regular file takes it whole, so that
// another program appending at the same time cannot come in between. The
// loop only goes on after an interrupted or short write.
bool writeAll(int fd, std::string_view text) noexcept {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t done = write(fd, data, left);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    left -= static_cast<std::size_t>(done);
  }
  return true;
}

// `path` with ".new-" and the process's number appended, in `buffer`.
void temporaryName(const char* path, char* buffer, std::size_t size) noexcept {
  char digits[24];
  int count = 0;
  for (long pid = getpid(); pid > 0 && count < 23; pid /= 10)
    digits[count++] = char('0' + pid % 10);
  const std::size_t length = std::strlen(path);
  if (length + 6 + static_cast<std::size_t>(count) + 1 > size) {
    buffer[0] = '\0';
    return;
  }
  std::memcpy(buffer, path, length);
  std::memcpy(buffer + length, ".new-", 5);
  std::size_t at = length + 5;
  while (count > 0) buffer[at++] = digits[--count];
  buffer[at] = '\0';
}

// Whether the folder of `path` keeps every name made in it: append-only or
// immutable, a new file could be made there but never renamed or removed.
bool folderKeepsNames(const char* path) noexcept {
  char folder[sizeof g_path];
  const char* slash = std::strrchr(path, '/');
  const std::size_t length = slash ? static_cast<std::size_t>(slash - path) : 0;
  if (length + 2 > sizeof folder) return true;
  if (length == 0) {
    folder[0] = slash ? '/' : '.';
    folder[1] = '\0';
  } else {
    std::memcpy(folder, path, length);
    folder[length] = '\0';
  }
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  const bool kept =
      ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
  close(fd);
  return kept;
}

// The first report of a run: a new file with `text` takes the report's
// name, never writing through an existing one (which may be a hard link of
// another file). Where the folder takes no new file, an existing report
// that is the only name of its file is emptied and written instead. In a
// folder that keeps every name (append-only), nothing is written: the new
// file could not take the name, nor be removed again.
bool createAnew(const char* path, std::string_view text) noexcept {
  if (folderKeepsNames(path)) return false;
  struct stat status;
  const bool exists = lstat(path, &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) return false;
  char temporary[sizeof g_path + 32];
  temporaryName(path, temporary, sizeof temporary);
  int fd = -1;
  if (temporary[0] != '\0') {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    fd = open(temporary, flags, 0644);
    if (fd < 0 && errno == EEXIST && unlink(temporary) == 0) fd = open(temporary, flags, 0644);
  }
  if (fd >= 0) {
    const bool ok = writeAll(fd, text);
    close(fd);
    if (ok && rename(temporary, path) == 0) return true;
    unlink(temporary);
    return false;
  }
  if (!exists || status.st_nlink != 1) return false;
  fd = open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
                  ftruncate(fd, 0) == 0 && writeAll(fd, text);
  close(fd);
  return ok;
}

}  // namespace

void setReportDirectory(const std::string& directory) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += ReportFileName;
  if (path.size() >= sizeof g_path) return;
  std::memcpy(g_path, path.c_str(), path.size() + 1);
}

const char* reportFilePath() noexcept { return g_path; }

bool writeReport(std::string_view text) noexcept {
  if (g_path[0] == '\0') return false;
  // The first report of a run replaces what an earlier run left.
  if (g_written->load() == 0) {
    if (!createAnew(g_path, text)) return false;
    *g_written = 1;
    return true;
  }
  const int fd = openReportFile(g_path);
  if (fd < 0) return false;
  const bool ok = writeAll(fd, text);
  close(fd);
  return ok;
}

bool reportWritten() noexcept { return g_written->load() != 0; }

void keepReportWrittenIn(std::atomic<int>* flag) noexcept {
  *flag = g_written->load();
  g_written = flag;
}

bool writeReportFor(const char* path, std::string_view text, bool first) noexcept {
  if (path[0] == '\0') return false;
  return first ? createAnew(path, text) : appendToReportFile(path, text);
}

bool appendToReportFile(const char* path, std::string_view text) noexcept {
  const int fd = openReportFile(path);
  if (fd < 0) return false;
  const bool ok = writeAll(fd, text);
  close(fd);
  return ok;
}
