#pragma once

// What the crash handler hands the crash-report tool on a pipe: the places
// in the executable that were active at the crash, as offsets from its load
// address, innermost first. The record is one text line per frame, "<hex
// offset> e" for the faulting instruction itself and "<hex offset> r" for a
// return address, after the header line "pbroj-crash 1".

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <signal.h>

// The signals of a crash: an invalid memory access, an illegal
// instruction, an arithmetic fault, a bus error, an abnormal end, a
// breakpoint trap (GLib's fatal errors end in one) and a system call that a
// filter forbids.
inline constexpr int CrashSignals[] = {SIGSEGV, SIGILL, SIGFPE, SIGBUS, SIGABRT, SIGTRAP, SIGSYS};

constexpr bool isCrashSignal(int signal) noexcept {
  for (int crash : CrashSignals)
    if (signal == crash) return true;
  return false;
}
#endif

struct CrashFrame {
  std::uint64_t offset = 0;  // from the executable's load address
  bool exact = false;        // the instruction itself, not a return address
  bool operator==(const CrashFrame&) const = default;
};

// Writes the record of `frames` to `out` (at most `capacity` bytes, frames
// that do not fit are left out) and returns its length. Async-signal-safe.
std::size_t formatCrashRecord(const CrashFrame* frames, std::size_t count, char* out,
                              std::size_t capacity) noexcept;

// The frames of a record; lines that are not frames are skipped, and an
// empty list comes back for a text without the header line.
std::vector<CrashFrame> parseCrashRecord(std::string_view record);
