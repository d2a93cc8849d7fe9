#pragma once

// Reads a fuzzer's input as a stream of small decisions: each call takes
// the next bytes and gives a number, a flag or a text, and once the input
// runs out every call gives its smallest value, so that any input, the
// empty one included, is a valid run.

#include <QString>
#include <cstddef>
#include <cstdint>

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  bool empty() const { return m_next >= m_size; }

  // The next byte, 0 once the input is used up.
  int byte() { return m_next < m_size ? m_data[m_next++] : 0; }

  // A number from 0 to n - 1 out of as many of the next bytes as n needs
  // (one up to 256, two up to 65536, three beyond).
  int below(int n) {
    if (n <= 1) return 0;
    int value = byte();
    if (n > 256) value = value << 8 | byte();
    if (n > 65536) value = value << 8 | byte();
    return value % n;
  }

  // A text of up to `maxLength` characters: most bytes stand for their
  // Latin-1 character, a byte 0xFF followed by another for a character
  // beyond Latin-1 (so that the 8-bit conversion is exercised too).
  QString text(int maxLength) {
    QString result;
    const int length = below(maxLength + 1);
    for (int n = 0; n < length && !empty(); ++n) {
      const int b = byte();
      result += b == 0xFF ? QChar(char16_t(0x100 + byte() * 97)) : QChar(char16_t(b));
    }
    return result;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_next = 0;
};
