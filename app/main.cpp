// pbroj: look up Serbian postal numbers, places and municipalities.

#include <exception>

#include "application_policy.h"
#include "error_handler.h"
#include "failure_hook.h"
#include "main_procedure.h"
#include "platform_choice.h"
#include "reporter.h"
#include "startup_guards.h"
#include "tapplication.h"

int main(int argc, char** argv) {
  installDefaultErrorHandler();
  choosePlatform();  // before Qt picks one
  prepareStartUp();
  TApplication application(argc, argv);
  applyApplicationPolicy();
  finishStartUp();
  try {
    MAIN();
  } catch (...) {
    reportFailure(std::current_exception());
  }
  return endRun(boundShutdown(failureReported() ? 1 : 0));
}
