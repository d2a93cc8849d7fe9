#include "reporter_launch.h"

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

#if defined(__x86_64__) || defined(__aarch64__)

// A system call that sets no errno: the new process shares this one's
// thread-local storage until its exec.
long bareSystemCall(long number, long first, long second, long third) noexcept {
#if defined(__x86_64__)
  long result;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(number), "D"(first), "S"(second), "d"(third)
               : "rcx", "r11", "memory");
  return result;
#else
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = first;
  register long x1 asm("x1") = second;
  register long x2 asm("x2") = third;
  asm volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory");
  return x0;
#endif
}

constexpr unsigned CloseRangeCloexec = 1U << 2;  // CLOSE_RANGE_CLOEXEC

// The new process: its descriptors set up, then the exec.
int runReporterExecutable(void* data) {
  const auto& launch = *static_cast<const ReporterLaunch*>(data);
  if (bareSystemCall(SYS_dup3, launch.socket, 3, 0) == 3 &&
      bareSystemCall(SYS_dup3, launch.memory, 4, 0) == 4 &&
      bareSystemCall(SYS_close_range, 5, ~0U, CloseRangeCloexec) == 0) {
    bareSystemCall(SYS_execve, reinterpret_cast<long>(launch.executable),
                   reinterpret_cast<long>(launch.arguments),
                   reinterpret_cast<long>(launch.environment));
  }
  launch.execFailed->store(true);
  bareSystemCall(SYS_exit, 127, 0, 0);
  return 127;
}

// Its stack, until the exec: it calls nothing.
alignas(64) unsigned char g_stack[16 * 1024];

// Valgrind's core cannot run a process that shares the address space of
// another (it ends the run at such a clone); it puts its own library into
// every program it runs.
bool underValgrind() noexcept {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload && std::strstr(preload, "/vgpreload_");
}

#endif

// The C library's spawn, which waits for the exec, with every signal
// blocked in the new process (`all`).
bool spawnWaitingForExec(const ReporterLaunch& launch, const sigset_t& all) noexcept {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  bool started = false;
  if (posix_spawn_file_actions_init(&actions) == 0) {
    if (posix_spawnattr_init(&attributes) == 0) {
      pid_t process = 0;
      started = posix_spawn_file_actions_adddup2(&actions, launch.socket, 3) == 0 &&
                posix_spawn_file_actions_adddup2(&actions, launch.memory, 4) == 0 &&
                posix_spawn_file_actions_addclosefrom_np(&actions, 5) == 0 &&
                posix_spawnattr_setsigmask(&attributes, &all) == 0 &&
                posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK) == 0 &&
                posix_spawn(&process, launch.executable, &actions, &attributes, launch.arguments,
                            launch.environment) == 0;
      posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  return started;
}

}  // namespace

bool launchReporter(const ReporterLaunch& launch) noexcept {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  bool started = false;
#if defined(__x86_64__) || defined(__aarch64__)
  // No signal handler of this process can run in the new one: every signal
  // is blocked there from its start.
  if (!underValgrind())
    started = clone(&runReporterExecutable, g_stack + sizeof g_stack, CLONE_VM | SIGCHLD,
                    const_cast<ReporterLaunch*>(&launch)) > 0;
#endif
  // Where such a process cannot be made (an emulator refuses it, say), the
  // C library's spawn.
  if (!started) started = spawnWaitingForExec(launch, all);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}
