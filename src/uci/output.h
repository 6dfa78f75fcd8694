// Everything the engine writes goes through here: standard output, written
// unbuffered. In the standard-UCI mode a message that is not a protocol line
// (a warning, a diagnostic, a fatal error) goes out as "info string" lines.
#pragma once

#include <string>
#include <string_view>

class Output {
 public:
  explicit Output(bool standard_uci = false) : standard_(standard_uci) {}

  bool standard_uci() const { return standard_; }
  // Bytes as they are.
  void write(std::string_view bytes) const;
  // A protocol line; the line end is added.
  void line(std::string_view text) const;
  // A message as the plain protocol writes it, line ends included. In the
  // standard mode: one "info string" line per line of it, trailing blanks
  // dropped, empty lines left out.
  void message(std::string_view text) const;

 private:
  bool standard_;
};
