#include "failure_hook.h"

#include <cstdio>

namespace {

FailureHandler g_handler = nullptr;
bool g_reported = false;

// Without a handler the failure still must not pass unseen.
void reportToStandardError(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "unknown failure\n");
  }
}

}  // namespace

void setFailureHandler(FailureHandler handler) { g_handler = handler; }

void reportFailure(std::exception_ptr failure) {
  if (g_handler)
    g_handler(failure);
  else
    reportToStandardError(failure);
  g_reported = true;
}

bool failureReported() { return g_reported; }
