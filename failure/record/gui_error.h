#pragma once

// The failures of the GUI layer's own argument checks. They are thrown as
// exceptions and reach the program's failure handler through the event
// dispatch of TApplication (or around the program's entry procedure).

#include <exception>
#include <string>

#include "error_record.h"

// The failures of the GUI layer that are raised by name; the others of 6001
// to 6021 have descriptions only.
inline constexpr int GuiArgumentError = 6001;         // an argument of the wrong kind
inline constexpr int GuiRangeError = 6002;            // an argument out of range
inline constexpr int GuiInvalidPropertyValue = 6003;  // a property set to a value it has not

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
