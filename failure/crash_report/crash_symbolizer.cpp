#include "crash_symbolizer.h"

#include <backtrace.h>
#include <link.h>

#include <boost/core/demangle.hpp>
#include <cstdint>

#include "procedure_names.h"

namespace {

struct Place {
  std::string file;
  std::string function;
  int line = 0;
};

void ignoreError(void*, const char*, int) {}

// Called innermost inlined function first; the last call names the function
// the code was compiled into, which is the procedure that is reported.
int keepOutermost(void* data, std::uintptr_t, const char* file, int line, const char* function) {
  auto& place = *static_cast<Place*>(data);
  place.file = file ? file : "";
  place.function = function ? function : "";
  place.line = line;
  return 0;
}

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
  backtrace_state* state = backtrace_create_state(executablePath.c_str(), 0, &ignoreError, nullptr);
  if (!state) return calls;
  const std::uintptr_t base = ownLoadAddress();
  for (const CrashFrame& frame : frames) {
    // A return address points past its call; the call lies one byte before.
    const std::uintptr_t address = base + frame.offset - (frame.exact ? 0 : 1);
    Place place;
    backtrace_pcinfo(state, address, &keepOutermost, &ignoreError, &place);
    if (place.function.empty() || !isOwnSourceFile(place.file)) continue;
    std::string procedure = procedureName(boost::core::demangle(place.function.c_str()));
    if (procedure == ThrowInterposer) continue;
    calls.push_back({std::move(procedure), place.line});
    if (calls.back().procedure == EntryProcedure) break;
  }
  return calls;
}
