// Plain decimal conversion of command numbers: white space, optional sign,
// digits; saturates at the signed 32-bit limits so both builds agree.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/types.h"

constexpr bool is_decimal_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a number from the start of text; 0 when no digit follows the sign.
constexpr i32 parse_decimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_decimal_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate the magnitude, clipped just past the largest one representable.
  constexpr i64 clip = i64{INT32_MAX} + 1;
  i64 magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > clip) magnitude = clip;
  }
  if (negative) return static_cast<i32>(-magnitude);  // -2^31 at most: fits
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<i32>(magnitude);
}

constexpr i32 parse_decimal(const char* text) { return parse_decimal(std::string_view(text)); }
