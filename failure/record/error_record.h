#pragma once

// What the program's failure handler is told about one failure. Every
// failure, whichever layer raises it, is described by one such record, from
// which the report text is built.

#include <optional>
#include <string>

// General codes: the kind of failure, whatever layer reports it.
enum GeneralCode : int {
  kGenArgument = 1,   // an argument of the wrong kind
  kGenRange = 2,      // an argument out of range
  kGenGui = 3,        // any other failure of the GUI layer
  kGenException = 4,  // a C++ exception that no handler caught
};

// Severities: above kSeverityWarning is an error.
inline constexpr int kSeverityWarning = 1;
inline constexpr int kSeverityError = 2;

struct ErrorRecord {
  int genCode = 0;             // general code: the kind of failure
  std::string subSystem;       // layer that failed ("GUI", "BASE"); empty: none
  std::optional<int> subCode;  // the layer's own code; none: unknown
  int severity = 2;            // above 1 an error, 1 or less a warning
  std::string description;
  std::string fileName;
  std::string operation;
  int osCode = 0;  // operating-system error code, 0 for none
};
