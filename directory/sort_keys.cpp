// The upper-casing table behind upperCaseLatin1: built at compile time so
// that each lookup is one load, without locale or branches.

#include "sort_keys.h"

namespace sort_keys_detail {

namespace {
constexpr std::array<unsigned char, 256> makeUpperCaseTable() {
  std::array<unsigned char, 256> table{};
  for (int code = 0; code < 256; ++code) {
    const bool asciiLower = code >= 'a' && code <= 'z';
    // 247 is the division sign, not a letter; 240 (eth) is left unchanged too.
    const bool latin1Lower = code >= 224 && code <= 254 && code != 240 && code != 247;
    table[code] = static_cast<unsigned char>(asciiLower || latin1Lower ? code - 32 : code);
  }
  return table;
}
}  // namespace

constinit const std::array<unsigned char, 256> UpperCaseTable = makeUpperCaseTable();

}  // namespace sort_keys_detail
