#include "session_leftovers.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cstdlib>
#include <string>

namespace {

std::string g_madeRuntimeFolder;  // the fallback folder Qt will make, if any

bool exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

bool isFolder(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// A session bus that the D-Bus library finds without starting one: an
// address in the environment, or the user's bus socket in the runtime folder.
bool sessionBusRuns() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && exists(std::string(runtime) + "/bus");
}

}  // namespace

void avoidSessionLeftovers() {
  // "disabled:" is an address the D-Bus library refuses at once, without
  // starting anything; Qt then simply has no session bus.
  if (!sessionBusRuns()) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  // Qt falls back on a folder of its own also where the variable names no
  // folder (a file, a missing path).
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && isFolder(runtime)) return;
  // Qt's fallback: the temporary folder, "runtime-" and the user's name
  // (none for a user without an entry in the user database).
  const passwd* user = getpwuid(geteuid());
  const std::string folder =
      QDir::tempPath().toStdString() + "/runtime-" + (user ? user->pw_name : "");
  if (!exists(folder)) g_madeRuntimeFolder = folder;
}

void removeRuntimeFolderLeftover() {
  // rmdir() removes only an empty folder: nothing of anyone else's is lost.
  if (!g_madeRuntimeFolder.empty()) rmdir(g_madeRuntimeFolder.c_str());
  g_madeRuntimeFolder.clear();
}
