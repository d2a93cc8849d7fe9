#include "gui_error.h"

#include <array>

namespace {

constexpr int FirstGuiErrorCode = GuiArgumentError;

// The descriptions of 6003 to 6021 are English; 6001 and 6002 keep their
// fixed Spanish texts.
constexpr std::array<const char*, 21> GuiErrorDescriptions = {
    "Error de argumento",                           // 6001
    "Error de rango",                               // 6002
    "Invalid property value",                       // 6003
    "Property is read-only",                        // 6004
    "Invalid parent window",                        // 6005
    "Control has no parent window",                 // 6006
    "Cannot focus a disabled or invisible window",  // 6007
    "Error creating window",                        // 6008
    "Invalid grid operation",                       // 6009
    "List index out of bounds",                     // 6010
    "Invalid column index",                         // 6011
    "Invalid row index",                            // 6012
    "Invalid owner",                                // 6013
    "Resource not found",                           // 6014
    "Invalid image",                                // 6015
    "Invalid event handler",                        // 6016
    "Cannot change Visible in OnShow or OnHide",    // 6017
    "Cannot make a visible window modal",           // 6018
    "Menu index out of range",                      // 6019
    "Invalid message dialog type",                  // 6020
    "Out of system resources",                      // 6021
};

int generalCodeFor(int code) {
  if (code == GuiArgumentError) return GenArgument;
  if (code == GuiRangeError) return GenRange;
  return GenGui;
}

}  // namespace

GuiError::GuiError(ErrorRecord record) : m_record(std::move(record)) {}

const char* GuiError::what() const noexcept { return m_record.description.c_str(); }

void raiseGuiError(int code, std::string operation) {
  ErrorRecord record;
  record.genCode = generalCodeFor(code);
  record.subSystem = "GUI";
  record.subCode = code;
  record.severity = SeverityError;
  record.description = guiErrorDescription(code);
  record.operation = std::move(operation);
  throw GuiError(std::move(record));
}

std::string guiErrorDescription(int code) {
  const int index = code - FirstGuiErrorCode;
  if (index < 0 || index >= static_cast<int>(GuiErrorDescriptions.size())) return {};
  return GuiErrorDescriptions[static_cast<std::size_t>(index)];
}
