#include "call_stack.h"

#include <boost/stacktrace/frame.hpp>
#include <boost/stacktrace/safe_dump_to.hpp>

#include "procedure_names.h"

RawStack captureStack(std::size_t skip) noexcept {
  RawStack stack;
  // One more for this function itself.
  const std::size_t stored = boost::stacktrace::safe_dump_to(
      skip + 1, stack.frames.data(), stack.frames.size() * sizeof(stack.frames[0]));
  // The count includes a terminating null frame.
  stack.count = stored > 0 ? stored - 1 : 0;
  while (stack.count > 0 && stack.frames[stack.count - 1] == nullptr) --stack.count;
  return stack;
}

std::vector<CallLine> ownCallLines(const RawStack& stack) {
  std::vector<CallLine> calls;
  for (std::size_t i = 0; i < stack.count; ++i) {
    // A return address points past the call; the call itself lies one byte
    // before it, and only there is the line the one being executed.
    const auto* address = static_cast<const char*>(stack.frames[i]) - 1;
    const boost::stacktrace::frame frame(address);
    if (!isOwnSourceFile(frame.source_file())) continue;
    calls.push_back({procedureName(frame.name()), static_cast<int>(frame.source_line())});
    if (calls.back().procedure == EntryProcedure) break;
  }
  return calls;
}
