#include "memory_reserve.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif
#include <unistd.h>

#include <cstdlib>
#ifdef _WIN32
#include <cstring>
#endif
#include <new>

#include "report_box.h"
#include "report_file.h"
#include "report_text.h"

namespace {

// What the report needs: the look-up of the failing procedure in the
// executable's line tables, then a box per piece with its fonts, icon and
// window surface. Measured with the address space exhausted for real at the
// build and at a sort: with 12 MiB the report came out whole each time, with
// 6 to 10 MiB boxes were lost. The pages are mapped in memory, so that the
// reserve holds memory and not only address space, and the whole of it is
// given back to the system before the report begins.
constexpr std::size_t ReserveSize = 12 * 1024 * 1024;

void* g_reserve = nullptr;
bool g_reporting = false;

void onAllocationFailure() { reportExhaustedMemory(captureStack(1)); }

}  // namespace

void installMemoryReserve() {
  if (!g_reserve) {
#ifdef _WIN32
    // Committed and touched, so that the pages are the process's own.
    void* pages = VirtualAlloc(nullptr, ReserveSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (pages) g_reserve = std::memset(pages, 1, ReserveSize);
#else
    void* pages = mmap(nullptr, ReserveSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages != MAP_FAILED) g_reserve = pages;
#endif
  }
  std::set_new_handler(&onAllocationFailure);
}

void releaseMemoryReserve() noexcept {
#ifdef _WIN32
  if (g_reserve) VirtualFree(g_reserve, 0, MEM_RELEASE);
#else
  if (g_reserve) munmap(g_reserve, ReserveSize);
#endif
  g_reserve = nullptr;
}

void reportExhaustedMemory(const RawStack& stack) {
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
