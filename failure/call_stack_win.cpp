// The call stack on Windows: return addresses from the system's stack walk,
// names and lines from the executable's DWARF line tables through
// libbacktrace, which reads PE files.

#include <windows.h>

#include <cstdint>
#include <string>

#include "backtrace_call_line.h"
#include "call_stack.h"
#include "pe_image.h"
#include "procedure_names.h"
#include "wide_path.h"

namespace {

// The running executable: where it lies in memory, where its debug
// information expects it, and libbacktrace's state for its file.
struct OwnImage {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  std::uintptr_t preferred = 0;
  std::string file;  // libbacktrace keeps the pointer to this name, not a copy
  backtrace_state* state = nullptr;
};

OwnImage& ownImage() {
  static OwnImage image = [] {
    OwnImage own;
    const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    own.start = reinterpret_cast<std::uintptr_t>(base);
    own.end = own.start + nt->OptionalHeader.SizeOfImage;
    const std::wstring path = ownModulePath();
    own.preferred = static_cast<std::uintptr_t>(preferredImageBase(path));
    own.file = narrowPathFor(path);
    return own;
  }();
  // Made here, once the image's fields have their final place.
  if (!image.state && image.preferred != 0 && !image.file.empty())
    image.state = backtrace_create_state(image.file.c_str(), 0, &ignoreBacktraceError, nullptr);
  return image;
}

}  // namespace

RawStack captureStack(std::size_t skip) noexcept {
  RawStack stack;
  void* frames[256];
  // One more for this function itself.
  const USHORT count = RtlCaptureStackBackTrace(static_cast<DWORD>(skip + 1), 256, frames, nullptr);
  for (USHORT i = 0; i < count && i < stack.frames.size(); ++i) stack.frames[i] = frames[i];
  stack.count = count;
  return stack;
}

std::vector<CallLine> ownCallLines(const RawStack& stack) {
  std::vector<CallLine> calls;
  const OwnImage& image = ownImage();
  if (!image.state) return calls;
  for (std::size_t i = 0; i < stack.count; ++i) {
    const auto address = reinterpret_cast<std::uintptr_t>(stack.frames[i]);
    if (address <= image.start || address >= image.end) continue;
    // A return address points past the call; the call itself lies one byte
    // before it, and only there is the line the one being executed.
    std::optional<CallLine> call =
        ownCallLineAt(image.state, address - 1 - image.start + image.preferred);
    if (!call) continue;
    calls.push_back(std::move(*call));
    if (calls.back().procedure == EntryProcedure) break;
  }
  return calls;
}
