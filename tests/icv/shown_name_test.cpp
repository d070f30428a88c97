// Names in messages: printable ones as they are, others quoted as coreutils quotes them (the
// expected forms are those of `ls --quoting-style=shell-escape` in the C.UTF-8 locale).
#include <gtest/gtest.h>

#include <string>

#include "shown_name.h"

namespace {

// what labels a failure; shown equals name exactly when the name needs no quoting.
struct name_case {
  const char *what;
  std::string name;
  std::string shown;
};

// A quoted name is a chain of pieces that the shell joins: printable runs in '...', other bytes in
// $'...' with a letter escape or three octal digits. So "a", two newlines and "b" become 'a',
// $'\n\n' and 'b', the newlines sharing one piece. A name that begins with such a byte gets an
// empty '' first, and a single quote closes its run, is written as \' and lets the run reopen if
// more follows.
const name_case cases[] = {
    {"plain", "notes.txt", "notes.txt"},
    {"spaces and quotes", "it's a \"file\"", "it's a \"file\""},
    {"a backslash and a dollar", "a\\b$c", "a\\b$c"},
    {"UTF-8", "caf\xC3\xA9 \xE7\xAC\xAC\xE4\xB8\x80.txt",
     "caf\xC3\xA9 \xE7\xAC\xAC\xE4\xB8\x80.txt"},
    {"empty", "", ""},
    {"an escape sequence and a bell", "e\033]0;pwned\a.txt", "'e'$'\\033'']0;pwned'$'\\a''.txt'"},
    {"two newlines", "a\n\nb", "'a'$'\\n\\n''b'"},
    {"a quote and a tab", "it's\tx", "'it'\\''s'$'\\t''x'"},
    {"an invalid byte", "caf\xC3\xA9\xFF", "'caf\xC3\xA9'$'\\377'"},
    {"a C1 control", "x\xC2\x85y", "'x'$'\\302\\205''y'"},
    {"a control first", "\001a", "''$'\\001''a'"},
    {"a control last", "b\001", "'b'$'\\001'"},
    {"a quote then a control", "'\001", "''\\'''$'\\001'"},
    {"a control then a quote", "c\001'", "'c'$'\\001'\\'''"},
    {"DEL and carriage return", "a\177\rb", "'a'$'\\177\\r''b'"},
    {"a form cut off", "a\xE4\xB8", "'a'$'\\344\\270'"},
    {"an over-long form", "\xC0\xAF", "''$'\\300\\257'"},
    {"a surrogate", "\xED\xA0\x80", "''$'\\355\\240\\200'"},
};

TEST(shown_name, printable_names_stay_and_others_are_quoted_as_the_shell_needs) {
  for (const name_case &c : cases) {
    EXPECT_EQ(icv::shown_name(c.name), c.shown) << c.what;
    EXPECT_EQ(icv::needs_quoting(c.name), c.shown != c.name) << c.what;
  }
}

TEST(shown_name, quoted_names_keep_their_quotes_unless_they_bring_their_own) {
  EXPECT_EQ(icv::quoted_name("notes.txt"), "`notes.txt'");
  EXPECT_EQ(icv::quoted_name("it's"), "`it's'");
  EXPECT_EQ(icv::quoted_name("--x", "'", "'"), "'--x'");
  // The name brings its own quotes here, so the default ` and ' are left off.
  EXPECT_EQ(icv::quoted_name("a\nb"), "'a'$'\\n''b'");
}

} // namespace
