#include "summary_table.h"

#include <algorithm>
#include <cstdio>

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void line(const std::string& what, const std::string& ours, const std::string& reference,
          const std::string& ratio, const std::string& aim) {
  std::printf("%-62s | %12s | %12s | %8s | %s\n", what.c_str(), ours.c_str(), reference.c_str(),
              ratio.c_str(), aim.c_str());
}

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string verdict(const std::string& aim, bool met) { return aim + (met ? ": met" : ": MISSED"); }
