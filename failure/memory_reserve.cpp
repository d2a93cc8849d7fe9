#include "memory_reserve.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
// window surface. Measured with the address space exhausted for real and
// the heap's free room taken, at the build, at a sort and at a key: with
// 32 MiB the report came out whole each time, also on a loaded machine;
// with 12 to 24 MiB it did on a quiet one, and on a loaded one its later
// pieces were lost. The mapping holds the address space and the
// commit charge from start-up on; its pages are made resident later, off the
// way to the first paint, so that the reserve holds memory and not only
// address space. The whole of it is given back to the system before the
// report begins.
constexpr std::size_t ReserveSize = 32 * 1024 * 1024;

void* g_reserve = nullptr;
bool g_resident = false;
std::atomic<bool> g_reporting{false};

void onAllocationFailure() { reportExhaustedMemory(captureStack(1)); }

}  // namespace

void installMemoryReserve() {
  if (!g_reserve) {
#ifdef _WIN32
    // Committed and touched, so that the pages are the process's own.
    void* pages = VirtualAlloc(nullptr, ReserveSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (pages) g_reserve = std::memset(pages, 1, ReserveSize);
#else
    void* pages =
        mmap(nullptr, ReserveSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages != MAP_FAILED) g_reserve = pages;
#endif
  }
  std::set_new_handler(&onAllocationFailure);
}

void makeMemoryReserveResident() noexcept {
  if (!g_reserve || g_resident) return;
  g_resident = true;
#ifndef _WIN32  // on Windows its pages were written when it was made
  if (madvise(g_reserve, ReserveSize, MADV_POPULATE_WRITE) == 0 || errno != EINVAL) return;
  // A kernel without MADV_POPULATE_WRITE (before Linux 5.14): one write a page.
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  volatile char* bytes = static_cast<char*>(g_reserve);
  for (std::size_t at = 0; at < ReserveSize; at += page) bytes[at] = 0;
#endif
}

void releaseMemoryReserve() noexcept {
#ifdef _WIN32
  if (g_reserve) VirtualFree(g_reserve, 0, MEM_RELEASE);
#else
  if (g_reserve) munmap(g_reserve, ReserveSize);
#endif
  g_reserve = nullptr;
}

bool memoryIsExhausted() noexcept { return g_reserve && systemRefusesMemory(); }

bool systemRefusesMemory() noexcept {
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

bool exhaustedMemoryIsReported() noexcept { return g_reporting; }

void endExhaustedMemoryReport() noexcept {
  constexpr char LastResortText[] = "\r\nError no recuperable: memoria agotada\r\n";
  (void)!write(STDERR_FILENO, LastResortText, sizeof LastResortText - 1);
  std::_Exit(1);
}

void reportExhaustedMemory(const RawStack& stack) {
  releaseMemoryReserve();
  // The report itself ran out of memory: end without it.
  if (g_reporting.exchange(true)) endExhaustedMemoryReport();
  const std::vector<CallLine> calls = ownCallLines(stack);
  const CallLine running = calls.empty() ? CallLine{"???", 0} : calls.front();
  for (const std::string& piece :
       unrecoverableReportPieces(running, ExhaustedMemoryNumber, ExhaustedMemoryDescription)) {
    writeReport(piece);
    showReportBox(piece);
  }
  std::_Exit(1);
}
