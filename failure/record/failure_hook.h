#pragma once

// Where failures that escape an event handler or the entry procedure go.
// The program installs its failure handler once at start-up; the GUI layer
// and main() hand every exception they catch to it. Knows nothing of Qt:
// leaving a running event loop afterwards is the catcher's part.

#include <exception>

using FailureHandler = void (*)(std::exception_ptr failure);

// Installs the handler for the whole run (replacing any earlier one).
void setFailureHandler(FailureHandler handler);

// Reports `failure` through the installed handler; with none installed the
// failure's text goes to standard error. Afterwards failureReported() is
// true.
void reportFailure(std::exception_ptr failure);

bool failureReported();
