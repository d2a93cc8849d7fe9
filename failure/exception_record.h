#pragma once

// The error record that a failure caught as a C++ exception is reported
// with. A failure of the GUI layer carries its own record; any other
// exception is reported as the "BASE" failure of an uncaught exception.

#include <exception>

#include "error_record.h"

// The description of the record of an uncaught C++ exception.
inline constexpr const char* UncaughtExceptionDescription = "Excepcion no controlada";

// The record for `failure`: a GuiError's own record; otherwise general code
// GenException, subsystem "BASE", no subsystem code, the severity of an
// error, UncaughtExceptionDescription, and as the operation the exception's
// type, followed by ": " and its what() text for a std::exception with a
// non-empty one. A null `failure` gives the same record with no operation.
ErrorRecord recordForException(std::exception_ptr failure);

// True when `failure` is a std::bad_alloc: memory is exhausted.
bool isExhaustedMemory(std::exception_ptr failure);
