#pragma once

// The pieces of the benchmark suite's closing table: medians, formatted
// values and one printed line per figure, "what | ours | reference | ratio
// | aim", in fixed columns so that the lines of a run can be compared.

#include <string>
#include <vector>

// Returns the median of `values`; 0 when there are none.
double median(std::vector<double> values);

// Prints one line of the table on standard output.
void line(const std::string& what, const std::string& ours, const std::string& reference,
          const std::string& ratio, const std::string& aim);

// Returns `value` formatted by the printf `pattern` (one double argument).
std::string format(const char* pattern, double value);

// Returns `aim` followed by ": met" or ": MISSED".
std::string verdict(const std::string& aim, bool met);
