// pbroj: look up Serbian postal numbers, places and municipalities.

#include <exception>

#include "error_handler.h"
#include "failure_hook.h"
#include "main_procedure.h"
#include "startup_guards.h"
#include "tapplication.h"

int main(int argc, char** argv) {
  installDefaultErrorHandler();
  prepareStartUp();
  TApplication application(argc, argv);
  finishStartUp();
  try {
    MAIN();
  } catch (...) {
    reportFailure(std::current_exception());
  }
  return failureReported() ? 1 : 0;
}
