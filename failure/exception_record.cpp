#include "exception_record.h"

#include <cxxabi.h>

#include <boost/core/demangle.hpp>
#include <new>
#include <typeinfo>

#include "gui_error.h"

namespace {

ErrorRecord uncaughtExceptionRecord(std::string operation) {
  ErrorRecord record;
  record.genCode = GenException;
  record.subSystem = "BASE";
  record.severity = SeverityError;
  record.description = UncaughtExceptionDescription;
  record.operation = std::move(operation);
  return record;
}

}  // namespace

ErrorRecord recordForException(std::exception_ptr failure) {
  if (!failure) return uncaughtExceptionRecord({});
  try {
    std::rethrow_exception(failure);
  } catch (const GuiError& error) {
    return error.record();
  } catch (const std::exception& error) {
    std::string operation = boost::core::demangle(typeid(error).name());
    if (error.what() && *error.what()) operation += std::string(": ") + error.what();
    return uncaughtExceptionRecord(std::move(operation));
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return uncaughtExceptionRecord(type ? boost::core::demangle(type->name()) : std::string());
  }
}

bool isExhaustedMemory(std::exception_ptr failure) {
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}
