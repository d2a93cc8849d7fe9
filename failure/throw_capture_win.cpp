// Throws on Windows: there is no interposing of a shared library's symbol,
// so the linker redirects every call of __cxa_throw in the program's own
// objects (-Wl,--wrap=__cxa_throw) to this function, which records the stack
// and calls the C++ library's own.

#include <typeinfo>

#include "throw_capture.h"

namespace {

thread_local RawStack t_lastThrow;

}  // namespace

const RawStack& lastThrowStack() noexcept { return t_lastThrow; }

extern "C" {
[[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void (*destructor)(void*));

[[noreturn]] void __wrap___cxa_throw(void* object, std::type_info* type,
                                     void (*destructor)(void*)) {
  t_lastThrow = captureStack(1);
  __real___cxa_throw(object, type, destructor);
}
}
