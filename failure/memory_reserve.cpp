#include "memory_reserve.h"

#include <unistd.h>

#include <cstdlib>
#include <new>

#include "report_box.h"
#include "report_file.h"
#include "report_text.h"

namespace {

// Enough for the report boxes and the look-up of the failing procedure.
constexpr std::size_t kReserveSize = 4 * 1024 * 1024;

void* g_reserve = nullptr;
bool g_reporting = false;

void onAllocationFailure() { reportExhaustedMemory(captureStack(1)); }

}  // namespace

void installMemoryReserve() {
  if (!g_reserve) g_reserve = std::malloc(kReserveSize);
  std::set_new_handler(&onAllocationFailure);
}

void reportExhaustedMemory(const RawStack& stack) {
  std::free(g_reserve);
  g_reserve = nullptr;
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
