#include "throw_capture.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace {

thread_local RawStack t_lastThrow;

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

CxaThrow realCxaThrow() {
  static const auto real = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
  return real;
}

}  // namespace

const RawStack& lastThrowStack() noexcept { return t_lastThrow; }

// Every throw expression of the program calls this; it is found before the
// C++ library's own, which it then calls. Linked into the executable through
// lastThrowStack(), which the failure handler uses. An exception thrown
// while another one unwinds (in a destructor that catches it again) leaves
// the stack of the first in place.
namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destructor)(void*)) {
  if (std::uncaught_exceptions() == 0) t_lastThrow = captureStack(1);
  const CxaThrow real = realCxaThrow();
  if (!real) std::abort();
  real(object, type, destructor);
  std::abort();  // the real one does not return
}
}  // namespace __cxxabiv1
