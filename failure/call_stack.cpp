#include "call_stack.h"

#include <unwind.h>

#include <cstdint>
#include <optional>

#include "backtrace_call_line.h"
#include "procedure_names.h"

namespace {

// The frames the unwinder walks, after the first `skip` of them.
struct Walk {
  RawStack* stack;
  std::size_t skip;
};

_Unwind_Reason_Code keepFrame(_Unwind_Context* context, void* data) {
  auto& walk = *static_cast<Walk*>(data);
  const auto address = reinterpret_cast<const void*>(_Unwind_GetIP(context));
  if (address == nullptr) return _URC_END_OF_STACK;
  if (walk.skip > 0) {
    --walk.skip;
    return _URC_NO_REASON;
  }
  RawStack& stack = *walk.stack;
  stack.frames[stack.count++] = address;
  return stack.count < stack.frames.size() ? _URC_NO_REASON : _URC_END_OF_STACK;
}

// libbacktrace's reading of the running executable's debug information,
// made on first use. It finds the executable's file, and where the file
// lies in memory, itself.
backtrace_state* ownImage() {
  static backtrace_state* const state =
      backtrace_create_state(nullptr, 1, &ignoreBacktraceError, nullptr);
  return state;
}

}  // namespace

RawStack captureStack(std::size_t skip) noexcept {
  RawStack stack;
  // The unwinder starts at this function itself: one more.
  Walk walk{&stack, skip + 1};
  _Unwind_Backtrace(&keepFrame, &walk);
  return stack;
}

std::vector<CallLine> ownCallLines(const RawStack& stack) {
  std::vector<CallLine> calls;
  backtrace_state* state = ownImage();
  if (!state) return calls;
  for (std::size_t i = 0; i < stack.count; ++i) {
    // A return address points past the call; the call itself lies one byte
    // before it, and only there is the line the one being executed.
    const auto address = reinterpret_cast<std::uintptr_t>(stack.frames[i]) - 1;
    std::optional<CallLine> call = ownCallLineAt(state, address);
    if (!call) continue;
    calls.push_back(std::move(*call));
    if (calls.back().procedure == EntryProcedure) break;
  }
  return calls;
}
