// Test builds only: the scenarios of failure_child that end abnormally or
// put the crash path's own guarantees to the test. Lines that a report names
// carry a marker comment "// at: NAME", as in failure_child.cpp.

#include "crash_path_scenarios.h"

#include <limits.h>
#include <unistd.h>

#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <thread>

[[gnu::noinline]] void abortNow() {
  std::abort();  // at: abortNow
}

// An exception that escapes a function that promised none ends in
// std::terminate.
[[gnu::noinline]] void escapeNoexcept() noexcept {
  failStdException();  // at: escapeNoexcept
}

[[gnu::noinline]] void failQFatal() {
  qFatal("fatal after start-up");  // at: failQFatal
}

// Fatal with QT_FATAL_WARNINGS=1.
[[gnu::noinline]] void warn() {
  qWarning("a warning");  // at: warn
}

[[gnu::noinline]] void crashStackOverflowOnAThread() {
  std::thread thread([] { std::printf("%d\n", recurse(0)); });
  thread.join();
}

// Two threads crash at the same moment.
[[gnu::noinline]] void crashTwoThreads() {
  std::atomic<bool> go{false};
  std::thread other([&go] {
    while (!go) {
    }
    crashNullWrite();
  });
  go = true;
  crashNullWrite();  // at: crashTwoThreads
  other.join();
}

// A destructor that throws and catches while an exception unwinds past it.
struct CatchesWhileUnwinding {
  ~CatchesWhileUnwinding() {
    try {
      throw std::logic_error("inner");
    } catch (const std::exception&) {
    }
  }
};

[[gnu::noinline]] void throwPastACatchingDestructor() {
  CatchesWhileUnwinding cleanup;
  throw std::runtime_error("outer");  // at: throwPastACatchingDestructor
}

// The executable file deleted, or replaced by the file `replacement`, while
// the program runs.
void changeOwnFile(const std::string& replacement) {
#ifdef _WIN32
  // Windows keeps a running program's file: neither deleted nor replaced.
  (void)replacement;
  std::abort();
#else
  char own[PATH_MAX + 1];
  const ssize_t length = readlink("/proc/self/exe", own, PATH_MAX);
  if (length <= 0) std::abort();
  own[length] = '\0';
  if (replacement.empty()) {
    std::filesystem::remove(own);
  } else {
    const std::string copy = std::string(own) + ".new";
    std::filesystem::copy_file(replacement, copy);
    std::filesystem::rename(copy, own);
  }
  std::printf("CHANGED %s\n", own);
#endif
}
