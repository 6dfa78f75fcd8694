// The standard mode's options as one table: the "uci" listing and the
// checks of "setoption" both come from it. The default mode keeps its own
// Hash line and reading (engine.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board/types.h"
#include "hash/hash_table.h"
#include "search/params.h"

enum class OptionType { SPIN, CHECK, BUTTON };

enum class OptionId { HASH, PONDER, MULTI_PV, CLEAR_HASH };

struct OptionSpec {
  OptionId id;
  std::string_view name;
  OptionType type;
  i32 default_value;  // a check: 0 false, 1 true
  i32 min;
  i32 max;
};

inline constexpr OptionSpec STANDARD_OPTIONS[] = {
    {OptionId::HASH, "Hash", OptionType::SPIN, HASH_DEFAULT_MB, 1, HASH_MAX_MB},
    {OptionId::PONDER, "Ponder", OptionType::CHECK, 0, 0, 1},
    {OptionId::MULTI_PV, "MultiPV", OptionType::SPIN, 1, 1, search_params::MAX_MULTIPV},
    {OptionId::CLEAR_HASH, "Clear Hash", OptionType::BUTTON, 0, 0, 0},
};

// "option name Hash type spin default 1 min 1 max 1024" and the like.
std::string option_line(const OptionSpec& option);

// The option of that name, compared without regard to case as UCI asks.
const OptionSpec* find_option(std::string_view name);

// The options' current values (a check: 0 or 1; a button has none).
struct OptionValues {
  i32 hash = HASH_DEFAULT_MB;
  i32 ponder = 0;
  i32 multipv = 1;
  i32 of(OptionId id) const {
    switch (id) {
      case OptionId::HASH: return hash;
      case OptionId::PONDER: return ponder;
      case OptionId::MULTI_PV: return multipv;
      case OptionId::CLEAR_HASH: break;
    }
    return 0;
  }
};

// A "setoption" line read against the table: the option and its value, or
// the reason it cannot be used; note: what was done to a value that needed
// mending (clamped into range).
struct OptionSetting {
  const OptionSpec* option = nullptr;
  i32 value = 0;
  std::string refusal;  // not empty: the line is not used
  std::string note;     // not empty: used, with this said about it
};
OptionSetting read_setoption(std::string_view line, const OptionValues& current);
