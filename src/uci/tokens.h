// The words of a standard-mode line: any run of blanks or tabs separates
// them, wherever it stands. And whole numbers as the standard mode reads
// them: an optional sign and digits, nothing else, clamped to 32 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/types.h"

inline bool is_word_separator(char c) { return c == ' ' || c == '\t'; }

inline std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_word_separator(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_word_separator(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The words from index first on, joined by single blanks.
inline std::string join_words(const std::vector<std::string_view>& words, std::size_t first,
                              std::size_t end = std::string::npos) {
  std::string out;
  for (std::size_t i = first; i < words.size() && i < end; ++i) {
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  return out;
}

// A whole number, or none when the word is not one. A value beyond the
// signed 32-bit range is clamped to it.
inline std::optional<i32> whole_number(std::string_view word) {
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (i == word.size()) return std::nullopt;
  constexpr i64 clip = i64{INT32_MAX} + 1;
  i64 magnitude = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return std::nullopt;
    magnitude = magnitude * 10 + (word[i] - '0');
    if (magnitude > clip) magnitude = clip;
  }
  if (negative) return static_cast<i32>(-magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<i32>(magnitude);
}

inline bool same_word_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
