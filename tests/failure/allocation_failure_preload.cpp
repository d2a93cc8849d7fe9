// Test builds only: an LD_PRELOAD library that makes allocations fail.
// Every malloc(), calloc() and realloc() of the process that the test
// started (the executable PBROJ_TEST_ALLOCATION_PROGRAM names, not a process
// forked from it nor the crash-report tool it runs) is counted, and from the
// PBROJ_TEST_ALLOCATION_FAILS_FROM-th on each fails with ENOMEM; operator new
// allocates through malloc() and so fails as well, with std::bad_alloc.
// Unset or 0, nothing fails. PBROJ_TEST_ALLOCATION_COUNT names a file that
// gets the number of calls made when the process ends through exit().

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
}

namespace {

std::atomic<unsigned long> g_calls{0};
unsigned long g_failsFrom = 0;
pid_t g_process = 0;  // the process that counts; 0: none
const char* g_countFile = nullptr;

bool fails() {
  if (g_process == 0) return false;
  const unsigned long call = g_calls.fetch_add(1, std::memory_order_relaxed) + 1;
  if (g_failsFrom == 0 || call < g_failsFrom || getpid() != g_process) return false;
  errno = ENOMEM;
  return true;
}

__attribute__((constructor)) void startCounting() {
  const char* program = std::getenv("PBROJ_TEST_ALLOCATION_PROGRAM");
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (!program || length <= 0) return;
  self[length] = '\0';
  if (std::strcmp(self, program) != 0) return;
  if (const char* from = std::getenv("PBROJ_TEST_ALLOCATION_FAILS_FROM"))
    g_failsFrom = std::strtoul(from, nullptr, 10);
  g_countFile = std::getenv("PBROJ_TEST_ALLOCATION_COUNT");
  g_process = getpid();
}

__attribute__((destructor)) void writeCount() {
  if (!g_countFile || getpid() != g_process) return;
  char digits[24];
  int size = 0;
  for (unsigned long calls = g_calls.load(); size == 0 || calls > 0; calls /= 10)
    digits[size++] = static_cast<char>('0' + calls % 10);
  char text[24];
  for (int i = 0; i < size; ++i) text[i] = digits[size - 1 - i];
  const int file = open(g_countFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) return;
  (void)!write(file, text, static_cast<std::size_t>(size));
  close(file);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept { return fails() ? nullptr : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) noexcept {
  return fails() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
  return fails() ? nullptr : __libc_realloc(block, size);
}
}
