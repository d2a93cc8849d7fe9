// Names and lines for a crashed pbroj on Windows: libbacktrace reads the
// DWARF line tables of the PE file. Their addresses assume the image at its
// preferred base; the crash record gives offsets from where it really lay.

#include <backtrace.h>

#include <boost/core/demangle.hpp>
#include <cstdint>

#include "crash_symbolizer.h"
#include "pe_image.h"
#include "procedure_names.h"
#include "wide_path.h"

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

}  // namespace

std::vector<CallLine> symbolizeCrash(const std::string& executablePath,
                                     const std::vector<CrashFrame>& frames) {
  std::vector<CallLine> calls;
  const std::wstring path = wideFromUtf8(executablePath);
  const std::uint64_t base = preferredImageBase(path);
  const std::string narrow = narrowPathFor(path);
  if (base == 0 || narrow.empty()) return calls;
  backtrace_state* state = backtrace_create_state(narrow.c_str(), 0, &ignoreError, nullptr);
  if (!state) return calls;
  for (const CrashFrame& frame : frames) {
    // A return address points past its call; the call lies one byte before.
    const auto address = static_cast<std::uintptr_t>(base + frame.offset - (frame.exact ? 0 : 1));
    Place place;
    backtrace_pcinfo(state, address, &keepOutermost, &ignoreError, &place);
    if (place.function.empty() || !isOwnSourceFile(place.file)) continue;
    calls.push_back({procedureName(boost::core::demangle(place.function.c_str())), place.line});
    if (calls.back().procedure == EntryProcedure) break;
  }
  return calls;
}
