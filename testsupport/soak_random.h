#pragma once

// The random source of the soak runs: a small generator whose whole state
// is one 64-bit number, so that a run is the same on every machine and
// compiler for the same seed. The standard distributions are not used, as
// their results may differ between library versions.

#include <cstdint>

class SoakRandom {
 public:
  explicit SoakRandom(std::uint64_t seed) : m_state(seed) {}

  // The next 64 random bits (SplitMix64).
  std::uint64_t next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // A number from 0 to n - 1; 0 when n is 1 or less. The modulo bias of a
  // 64-bit draw over ranges this small is far below anything a run notices.
  int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

  // A number from low to high, both included; low when high < low.
  int between(int low, int high) { return high < low ? low : low + below(high - low + 1); }

  // True in about `percent` of a hundred calls: never for 0 or less,
  // always for 100 or more.
  bool chance(int percent) { return below(100) < percent; }

  // One of the `count` entries of `table`, which must not be empty.
  template <class T, int count>
  const T& pick(const T (&table)[count]) {
    return table[below(count)];
  }

 private:
  std::uint64_t m_state;
};
