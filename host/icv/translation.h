// icv's messages in the user's language, as iconv(1) speaks it: through gettext, with the
// catalogues of the text domain "icv" in share/locale beside the program's bin directory (in the
// build tree as after cmake --install). Each message text is marked where it is written, with _.
#pragma once

namespace icv {

// Takes the user's language and character set from the environment (LANGUAGE, LC_ALL,
// LC_MESSAGES, LC_CTYPE, LANG) and binds the text domain to the program's locale directory.
// Without a catalogue for the language, or where the program cannot find its own file, the
// messages stay as written.
void start_translation();

// The text in the user's language: the translation of the catalogue, or the text itself.
const char *_(const char *text);

// Marks a text that is translated where it is used, not where it is written.
constexpr const char *N_(const char *text) {
  return text;
}

} // namespace icv
