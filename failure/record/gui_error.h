#pragma once

// The failures of this layer's own argument checks. They are thrown as
// exceptions and reach the program's failure handler through the event
// dispatch of TApplication (or around the program's entry procedure).

#include <exception>
#include <string>

#include "error_record.h"

class GuiError : public std::exception {
 public:
  explicit GuiError(ErrorRecord record);
  const ErrorRecord& record() const noexcept { return m_record; }
  const char* what() const noexcept override;

 private:
  ErrorRecord m_record;
};

// Throws the "GUI" failure 6000 + n (6001 to 6021) with the severity of an
// error and the description of that number; operation names what failed.
[[noreturn]] void raiseGuiError(int code, std::string operation = {});

// The fixed description of GUI failure `code`: "Error de argumento" for 6001,
// "Error de rango" for 6002, English texts for the others.
std::string guiErrorDescription(int code);
