#include "crash_symbolizer.h"

#include <link.h>

#include <cstdint>

#include "backtrace_call_line.h"
#include "procedure_names.h"

namespace {

// This process's own load address. libbacktrace pairs the executable file
// it is given with the first module of the running process, so an offset in
// that file is looked up at this address plus the offset.
std::uintptr_t ownLoadAddress() {
  std::uintptr_t address = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
        return 1;
      },
      &address);
  return address;
}

}  // namespace

std::vector<CallLine> symbolizeCrash(const std::string& executablePath,
                                     const std::vector<CrashFrame>& frames) {
  std::vector<CallLine> calls;
  backtrace_state* state =
      backtrace_create_state(executablePath.c_str(), 0, &ignoreBacktraceError, nullptr);
  if (!state) return calls;
  const std::uintptr_t base = ownLoadAddress();
  for (const CrashFrame& frame : frames) {
    // A return address points past its call; the call lies one byte before.
    const std::uintptr_t address = base + frame.offset - (frame.exact ? 0 : 1);
    std::optional<CallLine> call = ownCallLineAt(state, address);
    if (!call || call->procedure == ThrowInterposer) continue;
    calls.push_back(std::move(*call));
    if (calls.back().procedure == EntryProcedure) break;
  }
  return calls;
}
