// The generator the piece keys are drawn from: the additive-feedback
// generator of the GNU C library's rand(), in the state rand() has when it
// was never seeded (seed 1). Written out here so that every build draws the
// same keys, whatever C library it is linked with.
#pragma once

#include "board/types.h"

class KeyRandom {
 public:
  constexpr KeyRandom() { seed(1); }

  // The state a seed gives: 31 words from a multiplicative congruential
  // sequence, then the first 310 outputs dropped. As in the C library the
  // seed is read as a signed 32-bit word, and 0 as 1.
  constexpr void seed(u32 value) {
    i64 word = value == 0 ? 1 : static_cast<i32>(value);
    state_[0] = static_cast<u32>(word);
    for (int i = 1; i < WORDS; ++i) {
      // 16807 * word mod (2^31 - 1) without overflow (Schrage's method).
      word = MULTIPLIER * (word % QUOTIENT) - REMAINDER * (word / QUOTIENT);
      if (word < 0) word += MODULUS;
      state_[i] = static_cast<u32>(word);
    }
    front_ = SEPARATION;
    rear_ = 0;
    for (int i = 0; i < DISCARDED; ++i) next();
  }

  // The next value, 0 to 2^31 - 1: the sum of the words 31 and 3 draws back,
  // less its lowest bit.
  constexpr u32 next() {
    state_[front_] += state_[rear_];
    const u32 result = state_[front_] >> 1;
    front_ = front_ + 1 == WORDS ? 0 : front_ + 1;
    rear_ = rear_ + 1 == WORDS ? 0 : rear_ + 1;
    return result;
  }

 private:
  static constexpr int WORDS = 31;
  static constexpr int SEPARATION = 3;
  static constexpr int DISCARDED = 10 * WORDS;
  static constexpr i64 MODULUS = 2147483647;
  static constexpr i64 MULTIPLIER = 16807;
  static constexpr i64 QUOTIENT = MODULUS / MULTIPLIER;   // 127773
  static constexpr i64 REMAINDER = MODULUS % MULTIPLIER;  // 2836

  u32 state_[WORDS]{};
  int front_ = SEPARATION, rear_ = 0;
};
