#pragma once

// One post office: its postal number, place and municipality, addressed by
// position from 1. A row is a handle to its own three texts: moving or
// swapping rows, as the sorts do, moves one pointer and never a text, while
// copying a row copies its texts.

#include <array>
#include <memory>
#include <string>
#include <vector>

class DirectoryRow {
 public:
  using Texts = std::array<std::string, 3>;  // postal number, place, municipality

  DirectoryRow() : m_texts(std::make_unique<Texts>()) {}
  DirectoryRow(Texts texts) : m_texts(std::make_unique<Texts>(std::move(texts))) {}
  DirectoryRow(const DirectoryRow& other) : m_texts(std::make_unique<Texts>(*other.m_texts)) {}
  // Copies the texts; a row moved from gets texts of its own again.
  DirectoryRow& operator=(const DirectoryRow& other) {
    if (this == &other) return *this;
    if (m_texts)
      *m_texts = *other.m_texts;
    else
      m_texts = std::make_unique<Texts>(*other.m_texts);
    return *this;
  }
  // A row moved from holds no texts until a row is assigned to it, by copy
  // or by move; nothing else may be asked of it meanwhile.
  DirectoryRow(DirectoryRow&&) noexcept = default;
  DirectoryRow& operator=(DirectoryRow&&) noexcept = default;

  // Field at 1-based `position` (1 postal number, 2 place, 3 municipality).
  const std::string& field(int position) const { return (*m_texts)[position - 1]; }
  const Texts& texts() const { return *m_texts; }

  friend bool operator==(const DirectoryRow& a, const DirectoryRow& b) {
    return a.texts() == b.texts();
  }
  friend void swap(DirectoryRow& a, DirectoryRow& b) noexcept { a.m_texts.swap(b.m_texts); }

 private:
  std::unique_ptr<Texts> m_texts;
};

using Directory = std::vector<DirectoryRow>;
