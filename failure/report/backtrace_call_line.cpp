#include "backtrace_call_line.h"

#include <boost/core/demangle.hpp>
#include <string>

#include "procedure_names.h"

namespace {

struct Place {
  std::string file;
  std::string function;
  int line = 0;
};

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

void ignoreBacktraceError(void*, const char*, int) {}

std::optional<CallLine> ownCallLineAt(backtrace_state* state, std::uintptr_t address) {
  Place place;
  backtrace_pcinfo(state, address, &keepOutermost, &ignoreBacktraceError, &place);
  if (place.function.empty() || !isOwnSourceFile(place.file)) return std::nullopt;
  return CallLine{procedureName(boost::core::demangle(place.function.c_str())), place.line};
}
