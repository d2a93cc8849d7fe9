#include "executable_path.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <unistd.h>

namespace {

std::string mainProgramFile() {
  // The kernel tells the program where its interpreter was loaded; when the
  // loader itself is the program the kernel started, there is none.
  if (getauxval(AT_BASE) != 0) {
    char buffer[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
  }
  // Started through the loader, which puts the program's own file name in
  // the auxiliary vector's AT_EXECFN in place of its own.
  const auto* execfn = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  const std::string name = execfn ? execfn : program_invocation_name;
  if (name.empty()) return {};
  // A relative name is taken from the start-up folder, where this runs.
  char resolved[PATH_MAX + 1];
  if (!realpath(name.c_str(), resolved)) return {};
  return resolved;
}

}  // namespace

std::string executableFile() { return mainProgramFile(); }

std::string directoryOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return {};
  return file.substr(0, slash == 0 ? 1 : slash);
}

std::string executableDirectory() { return directoryOf(mainProgramFile()); }
