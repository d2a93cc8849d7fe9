#include "memory_reserve.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#ifdef _WIN32
#include <cstring>
#endif
#include <new>

#include "report_box.h"
#include "report_file.h"
#include "report_text.h"
#ifndef _WIN32
#include "crash_handler.h"
#include "reporter.h"
#endif

namespace {

#ifdef _WIN32
// What the report needs on Windows, where it is made in the failing
// process: the look-up of the failing procedure in the executable's line
// tables, then a box per piece with its fonts, icon and window surface.
// Measured on Linux with the address space exhausted for real and the
// heap's free room taken, at the build, at a sort and at a key: with 32 MiB
// the report came out whole each time, also on a loaded machine. Committed
// and written at start-up, and given back to the system before the report
// begins.
constexpr std::size_t ReserveSize = 32 * 1024 * 1024;
void* g_reserve = nullptr;
#endif

bool g_reporting = false;

void onAllocationFailure() { reportExhaustedMemory(captureStack(1)); }

}  // namespace

void installMemoryReserve() {
#ifdef _WIN32
  if (!g_reserve) {
    // Committed and touched, so that the pages are the process's own.
    void* pages = VirtualAlloc(nullptr, ReserveSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (pages) g_reserve = std::memset(pages, 1, ReserveSize);
  }
#endif
  std::set_new_handler(&onAllocationFailure);
}

void releaseMemoryReserve() noexcept {
#ifdef _WIN32
  if (g_reserve) VirtualFree(g_reserve, 0, MEM_RELEASE);
  g_reserve = nullptr;
#endif
}

bool memoryIsExhausted() noexcept {
  constexpr std::size_t ProbeSize = 1024 * 1024;
#ifdef _WIN32
  void* probe = VirtualAlloc(nullptr, ProbeSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!probe)
    return GetLastError() == ERROR_NOT_ENOUGH_MEMORY || GetLastError() == ERROR_COMMITMENT_LIMIT;
  VirtualFree(probe, 0, MEM_RELEASE);
#else
  void* probe =
      mmap(nullptr, ProbeSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return errno == ENOMEM;
  munmap(probe, ProbeSize);
#endif
  return false;
}

void reportExhaustedMemory(const RawStack& stack) {
#ifndef _WIN32
  // The reporter's tool names the procedure and shows the pieces, in a
  // process that has memory; this one only hands over its return addresses.
  static char record[256 * 24 + 32];
  if (!g_reporting &&
      reportExhaustedMemoryThroughReporter(record, crashRecordOf(stack, record, sizeof record)))
    std::_Exit(1);
#endif
  releaseMemoryReserve();
  if (g_reporting) {
    // The report itself ran out of memory: end without it.
    constexpr char LastResortText[] = "\r\nError no recuperable: memoria agotada\r\n";
    (void)!write(STDERR_FILENO, LastResortText, sizeof LastResortText - 1);
    std::_Exit(1);
  }
  g_reporting = true;
  const std::vector<CallLine> calls = ownCallLines(stack);
  const CallLine running = calls.empty() ? CallLine{"???", 0} : calls.front();
  for (const std::string& piece :
       unrecoverableReportPieces(running, ExhaustedMemoryNumber, ExhaustedMemoryDescription)) {
    writeReport(piece);
    showReportBox(piece);
  }
  std::_Exit(1);
}
