// Names and lines for a crashed pbroj on Windows: libbacktrace reads the
// DWARF line tables of the PE file. Their addresses assume the image at its
// preferred base; the crash record gives offsets from where it really lay.

#include <cstdint>

#include "backtrace_call_line.h"
#include "crash_symbolizer.h"
#include "pe_image.h"
#include "procedure_names.h"
#include "wide_path.h"

std::vector<CallLine> symbolizeCrash(const std::string& executablePath,
                                     const std::vector<CrashFrame>& frames) {
  std::vector<CallLine> calls;
  const std::wstring path = wideFromUtf8(executablePath);
  const std::uint64_t base = preferredImageBase(path);
  const std::string narrow = narrowPathFor(path);
  if (base == 0 || narrow.empty()) return calls;
  backtrace_state* state =
      backtrace_create_state(narrow.c_str(), 0, &ignoreBacktraceError, nullptr);
  if (!state) return calls;
  for (const CrashFrame& frame : frames) {
    // A return address points past its call; the call lies one byte before.
    const auto address = static_cast<std::uintptr_t>(base + frame.offset - (frame.exact ? 0 : 1));
    std::optional<CallLine> call = ownCallLineAt(state, address);
    if (!call) continue;
    calls.push_back(std::move(*call));
    if (calls.back().procedure == EntryProcedure) break;
  }
  return calls;
}
