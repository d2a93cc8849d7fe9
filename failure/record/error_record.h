#pragma once

// What the program's failure handler is told about one failure. Every
// failure, whichever layer raises it, is described by one such record, from
// which the report text is built.

#include <optional>
#include <string>

// General codes: the kind of failure, whatever layer reports it.
enum GeneralCode : int {
  GenArgument = 1,   // an argument of the wrong kind
  GenRange = 2,      // an argument out of range
  GenGui = 3,        // any other failure of the GUI layer
  GenException = 4,  // a C++ exception that no handler caught
};

// Severities: above SeverityWarning is an error.
inline constexpr int SeverityWarning = 1;
inline constexpr int SeverityError = 2;

struct ErrorRecord {
  int genCode = 0;               // general code: the kind of failure
  std::string subSystem;         // layer that failed ("GUI", "BASE"); empty: none
  std::optional<int> subCode;    // the layer's own code; none: unknown
  int severity = SeverityError;  // above SeverityWarning an error, else a warning
  std::string description;
  std::string fileName;
  std::string operation;
  int osCode = 0;  // operating-system error code, 0 for none
};
