#pragma once

// One post office: its postal number, place and municipality, addressed by
// position from 1. The directory is a growable array of such rows; sorting
// moves whole rows and never touches a text.

#include <array>
#include <string>
#include <vector>

struct DirectoryRow {
  std::array<std::string, 3> texts;  // postal number, place, municipality

  // Field at 1-based `position` (1 postal number, 2 place, 3 municipality).
  const std::string& field(int position) const { return texts[position - 1]; }
};

// Swaps two rows text by text; cheaper than the three whole-row moves of
// the generic std::swap, and found by the sorts through argument lookup.
inline void swap(DirectoryRow& a, DirectoryRow& b) noexcept { a.texts.swap(b.texts); }

using Directory = std::vector<DirectoryRow>;
