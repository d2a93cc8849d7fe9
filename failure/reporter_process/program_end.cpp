#include "program_end.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The exit information of a pidfd (Linux 6.15 and later): the exit code, in
// the form waitpid() gives it, kept once the process's parent has waited for
// it.
struct PidfdInfo {
  std::uint64_t mask;
  std::uint64_t cgroupId;
  std::uint32_t ids[11];
  std::int32_t exitCode;
};
static_assert(sizeof(PidfdInfo) == 64);
constexpr std::uint64_t PidfdInfoExit = 1 << 3;
constexpr unsigned long PidfdGetInfo = _IOWR(0xFF, 11, PidfdInfo);

}  // namespace

ProgramWatch watchProgram(int program) {
  ProgramWatch watch;
  const std::string stat = "/proc/" + std::to_string(program) + "/stat";
  watch.statFile = open(stat.c_str(), O_RDONLY | O_CLOEXEC);
  watch.pidfd = static_cast<int>(syscall(SYS_pidfd_open, program, 0));
  // Both were opened for the program only if it is still this process's
  // parent: otherwise its number may name another process by now.
  if (getppid() != program) {
    if (watch.statFile >= 0) close(watch.statFile);
    if (watch.pidfd >= 0) close(watch.pidfd);
    return ProgramWatch{};
  }
  return watch;
}

int programEndStatus(const ProgramWatch& watch) {
  char text[1024];
  const ssize_t size = watch.statFile < 0 ? -1 : pread(watch.statFile, text, sizeof text - 1, 0);
  if (size > 0) {
    text[size] = '\0';
    // The exit code is field 52; the fields after the name, which may hold
    // spaces and parentheses, begin at field 3.
    const char* field = std::strrchr(text, ')');
    for (int number = 2; field && number < 52; ++field) {
      if (*field == '\0') return -1;  // a kernel that does not show it
      if (*field == ' ') ++number;
    }
    int status = 0;
    for (; field && *field >= '0' && *field <= '9'; ++field) status = status * 10 + (*field - '0');
    return status;
  }
  // The information is kept once the parent has waited, which it does at
  // once as a rule: a bounded wait of a second.
  for (int tries = 0; watch.pidfd >= 0 && tries < 200; ++tries) {
    PidfdInfo info{};
    info.mask = PidfdInfoExit;
    if (ioctl(watch.pidfd, PidfdGetInfo, &info) != 0) break;  // an older kernel
    if (info.mask & PidfdInfoExit) return info.exitCode;
    poll(nullptr, 0, 5);
  }
  return -1;
}
