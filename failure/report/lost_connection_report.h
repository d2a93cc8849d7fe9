#pragma once

// The report of a lost X connection: the failure GUI/6021, written by the
// reporter or, without one, by the program itself.

#include <string>
#include <vector>

#include "report_text.h"

// The report of a lost X connection whose error is `error`, with the
// program's procedures `calls`, innermost first.
std::string lostConnectionReport(int error, const std::vector<CallLine>& calls);
