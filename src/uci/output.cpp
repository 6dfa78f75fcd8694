/*
 * Sends all text through write, so line and message differ only in how they frame it before the
 * bytes leave.
 */
#include "uci/output.h"

#include "uci/platform.h"

void Output::write(std::string_view bytes) const { write_standard_output(bytes); }

void Output::line(std::string_view text) const {
  std::string s(text);
  s += '\n';
  write(s);
}

void Output::message(std::string_view text) const {
  if (!standard_) {
    write(text);
    return;
  }
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view piece = text.substr(0, end);
    // Without a newline the rest becomes empty here, which ends the loop after this last piece.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\r')) piece.remove_suffix(1);
    if (!piece.empty()) line("info string " + std::string(piece));
  }
}
