// pbroj: look up Serbian postal numbers, places and municipalities.

#include <exception>

#include "error_handler.h"
#include "failure_hook.h"
#include "main_procedure.h"
#include "tapplication.h"

#ifdef _WIN32
#include "bundled_font.h"
#endif

int main(int argc, char** argv) {
  installDefaultErrorHandler();
  TApplication application(argc, argv);
#ifdef _WIN32
  loadBundledFonts();
#endif
  try {
    MAIN();
  } catch (...) {
    reportFailure(std::current_exception());
  }
  return failureReported() ? 1 : 0;
}
