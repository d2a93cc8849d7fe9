#include "memory_reserve.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "report_box.h"
#include "report_file.h"
#include "report_text.h"

namespace {

// What the report needs at most, measured under a real address-space
// limit: the look-up of the failing procedure in the executable's line
// tables (about 3 MiB), and each box with its fonts, icon and window
// surface (about 2 MiB), with room to spare. It is mapped with its pages
// in memory, so that it holds memory and not only address space, and given
// back to the system whole before the report begins.
constexpr std::size_t kReserveSize = 12 * 1024 * 1024;

void* g_reserve = nullptr;
bool g_reporting = false;

void onAllocationFailure() { reportExhaustedMemory(captureStack(1)); }

}  // namespace

void installMemoryReserve() {
  if (!g_reserve) {
    void* pages = mmap(nullptr, kReserveSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages != MAP_FAILED) g_reserve = pages;
  }
  std::set_new_handler(&onAllocationFailure);
}

void releaseMemoryReserve() noexcept {
  if (g_reserve) munmap(g_reserve, kReserveSize);
  g_reserve = nullptr;
}

void reportExhaustedMemory(const RawStack& stack) {
  releaseMemoryReserve();
  if (g_reporting) {
    // The report itself ran out of memory: end without it.
    constexpr char kText[] = "\r\nError no recuperable: memoria agotada\r\n";
    (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
    std::_Exit(1);
  }
  g_reporting = true;
  const std::vector<CallLine> calls = ownCallLines(stack);
  const CallLine running = calls.empty() ? CallLine{"???", 0} : calls.front();
  for (const std::string& piece :
       unrecoverableReportPieces(running, kExhaustedMemoryNumber, kExhaustedMemoryDescription)) {
    writeReport(piece);
    showReportBox(piece);
  }
  std::_Exit(1);
}
