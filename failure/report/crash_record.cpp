#include "crash_record.h"

#include <charconv>

namespace {

constexpr std::string_view RecordHeader = "pbroj-crash 1\n";

}  // namespace

std::size_t formatCrashRecord(const CrashFrame* frames, std::size_t count, char* out,
                              std::size_t capacity) noexcept {
  if (capacity < RecordHeader.size()) return 0;
  std::size_t length = RecordHeader.copy(out, RecordHeader.size());
  for (std::size_t i = 0; i < count; ++i) {
    char line[24];
    std::size_t used = 0;
    for (int shift = 60; shift >= 0; shift -= 4) {
      const unsigned digit = (frames[i].offset >> shift) & 0xF;
      if (digit != 0 || used > 0 || shift == 0) line[used++] = "0123456789abcdef"[digit];
    }
    line[used++] = ' ';
    line[used++] = frames[i].exact ? 'e' : 'r';
    line[used++] = '\n';
    if (length + used > capacity) break;
    for (std::size_t k = 0; k < used; ++k) out[length++] = line[k];
  }
  return length;
}

std::vector<CrashFrame> parseCrashRecord(std::string_view record) {
  std::vector<CrashFrame> frames;
  if (!record.starts_with(RecordHeader)) return frames;
  record.remove_prefix(RecordHeader.size());
  while (!record.empty()) {
    const std::size_t end = record.find('\n');
    const std::string_view line = record.substr(0, end);
    record.remove_prefix(end == std::string_view::npos ? record.size() : end + 1);
    CrashFrame frame;
    const auto [rest, error] =
        std::from_chars(line.data(), line.data() + line.size(), frame.offset, 16);
    const std::string_view kind(rest, static_cast<std::size_t>(line.data() + line.size() - rest));
    if (error != std::errc() || (kind != " e" && kind != " r")) continue;
    frame.exact = kind == " e";
    frames.push_back(frame);
  }
  return frames;
}
