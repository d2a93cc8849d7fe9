#pragma once

// The call stack of the running thread and the program's own procedures on
// it. Capturing only copies return addresses, allocates nothing and may be
// done at every throw; turning them into names and line numbers reads the
// executable's debug information and is done once, for the report.

#include <array>
#include <cstddef>
#include <vector>

#include "report_text.h"

// Return addresses, innermost first.
struct RawStack {
  std::array<const void*, 256> frames{};
  std::size_t count = 0;
};

// The return addresses of the calling thread, innermost first, from the
// caller of the function that calls captureStack(skip) when skip is 1, from
// that function itself when skip is 0. At most 256 frames; never throws.
RawStack captureStack(std::size_t skip) noexcept;

// The program's own procedures on `stack`, innermost first, out to and
// including MAIN (all of them when MAIN is not on it), each with the line
// being executed there. Frames of Qt, the C++ library and the system are left
// out; an empty list comes back when none is the program's own.
std::vector<CallLine> ownCallLines(const RawStack& stack);
