// How a name that the user gave (a file, a character set, an option) is shown in a message on
// standard error, so that it cannot move the cursor, retitle the terminal or split a line: a name
// of printable characters as it is, and one that holds a control character, an invalid byte
// (not well-formed UTF-8) or a C1 control as the shell would have to quote it, in the form of
// coreutils' messages: 'e'$'\033'']0;pwned'$'\a''.txt', the bytes to escape within $'...' (\a, \b,
// \t, \n, \v, \f, \r, or three octal digits), the rest within single quotes ('\'' for a quote).
// Pasted into a shell, that form gives the name back.
#pragma once

#include <string>
#include <string_view>

namespace icv {

// Whether the name needs the quoted form: it holds a byte that shown_name escapes.
bool needs_quoting(std::string_view name);

// The name as it is when it needs no quoting, else its quoted form.
std::string shown_name(std::string_view name);

// The name between open and close (by default `name') when it needs no quoting, else its quoted
// form alone, which brings its own quotes.
std::string quoted_name(std::string_view name, std::string_view open = "`",
                        std::string_view close = "'");

} // namespace icv
