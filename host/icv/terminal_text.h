// Text for a line of the terminal: how many columns it takes, and the end of a name that fits a
// number of columns. Text is read as UTF-8 where it is well formed: East Asian wide characters
// take two columns, combining marks none, and any other character or stray byte one. Control
// characters are shown as '?', so that a file name cannot move the cursor.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace icv {

// The columns that the text takes.
std::size_t display_width(std::string_view text);

// The text with its control characters shown as '?' and, when it takes more than columns, its
// beginning replaced by "..." so that the rest fits (whole characters only). Columns below 4
// give at most that many dots.
std::string fit_tail(std::string_view text, std::size_t columns);

// The width of the terminal on the descriptor, or 0 when it is none or does not say.
std::size_t terminal_columns(int fd);

} // namespace icv
