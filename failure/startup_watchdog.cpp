#include "startup_watchdog.h"

#include <signal.h>
#include <unistd.h>

#include "reporter.h"

namespace {

void onStartupTimeout(int) { endWithInitializationErrors(); }

}  // namespace

void armStartupWatchdog() {
  struct sigaction action = {};
  action.sa_handler = &onStartupTimeout;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  alarm(StartupWaitSeconds);
}

void disarmStartupWatchdog() {
  alarm(0);
  signal(SIGALRM, SIG_DFL);
}
