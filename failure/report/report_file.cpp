#include "report_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

char g_path[PATH_MAX + 16] = {};
std::atomic<bool> g_written{false};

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

}  // namespace

std::string executableDirectory() {
  char buffer[PATH_MAX + 1];
  const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
  if (length <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash == 0 ? 1 : slash);
}

void setReportDirectory(const std::string& directory) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += kReportFileName;
  if (path.size() >= sizeof g_path) return;
  std::memcpy(g_path, path.c_str(), path.size() + 1);
}

const char* reportFilePath() noexcept { return g_path; }

bool writeReport(std::string_view text) noexcept {
  const int fd = openReportFile(g_path);
  if (fd < 0) return false;
  // The first report of a run replaces what an earlier run left.
  if (!g_written.exchange(true) && ftruncate(fd, 0) != 0) {
    close(fd);
    return false;
  }
  const bool ok = writeAll(fd, text);
  close(fd);
  return ok;
}

bool appendToReportFile(const char* path, std::string_view text) noexcept {
  const int fd = openReportFile(path);
  if (fd < 0) return false;
  const bool ok = writeAll(fd, text);
  close(fd);
  return ok;
}
