/*
 * Turns the option table into the lines of the "uci" listing and reads a "setoption" line back
 * against the same table. The words up to "value" give the name, the name picks the table entry,
 * and the entry's type decides how the value is checked. Nothing is stored here: the caller gets a
 * setting with a refusal or a note and applies it itself.
 */
#include "uci/options.h"

#include <algorithm>

#include "uci/tokens.h"

namespace {

const char* type_name(OptionType type) {
  switch (type) {
    case OptionType::SPIN: return "spin";
    case OptionType::CHECK: return "check";
    case OptionType::BUTTON: return "button";
  }
  return "";
}

std::string value_text(const OptionSpec& option, i32 value) {
  if (option.type == OptionType::CHECK) return value ? "true" : "false";
  return std::to_string(value);
}

}  // namespace

std::string option_line(const OptionSpec& o) {
  std::string line = "option name " + std::string(o.name) + " type " + type_name(o.type);
  // A button takes neither branch: its line ends after the type, as in "option name Clear Hash
  // type button".
  if (o.type == OptionType::SPIN)
    line += " default " + std::to_string(o.default_value) + " min " + std::to_string(o.min) + " max " +
            std::to_string(o.max);
  if (o.type == OptionType::CHECK) line += " default " + value_text(o, o.default_value);
  return line;
}

const OptionSpec* find_option(std::string_view name) {
  for (const OptionSpec& o : STANDARD_OPTIONS)
    if (same_word_ignoring_case(o.name, name)) return &o;
  return nullptr;
}

OptionSetting read_setoption(std::string_view line, const OptionValues& values) {
  OptionSetting s;
  const std::vector<std::string_view> words = split_words(line);
  std::size_t name_at = 1;
  if (words.size() < 3 || words[1] != "name") {
    s.refusal = "setoption needs \"name\" and an option name: the line is ignored";
    return s;
  }
  // Without a "value" word this stays at the end, so the name takes in all remaining words and the
  // value is empty.
  std::size_t value_at = words.size();
  for (std::size_t i = name_at + 1; i < words.size(); ++i)
    if (words[i] == "value") {
      value_at = i;
      break;
    }
  const std::string name = join_words(words, name_at + 1, value_at);
  s.option = find_option(name);
  if (!s.option) {
    s.refusal = "unknown option \"" + name + "\": the line is ignored";
    return s;
  }
  const OptionSpec& o = *s.option;
  const i32 current = values.of(o.id);
  const std::string value = value_at < words.size() ? join_words(words, value_at + 1) : std::string();
  const std::string kept = ": the value stays " + value_text(o, current);
  switch (o.type) {
    case OptionType::BUTTON: break;  // a button has no value; one given changes nothing
    case OptionType::CHECK:
      if (same_word_ignoring_case(value, "true"))
        s.value = 1;
      else if (same_word_ignoring_case(value, "false"))
        s.value = 0;
      else
        s.refusal = "option " + std::string(o.name) + " takes true or false, not \"" + value + "\"" + kept;
      break;
    case OptionType::SPIN: {
      // A value of several words, such as "64 MB", is refused whole rather than read up to the
      // blank.
      const std::optional<i32> n = value.find(' ') == std::string::npos ? whole_number(value) : std::nullopt;
      if (!n) {
        s.refusal = "option " + std::string(o.name) + " takes a whole number, not \"" + value + "\"" + kept;
        break;
      }
      // For Hash, whose minimum is 1, a given 0 becomes 1 and so differs from the number read,
      // which sets the note.
      s.value = std::clamp(*n, o.min, o.max);
      if (s.value != *n)
        s.note = "option " + std::string(o.name) + ": " + value + " lies outside " + std::to_string(o.min) + " to " +
                 std::to_string(o.max) + ", so it is set to " + std::to_string(s.value);
      break;
    }
  }
  return s;
}
