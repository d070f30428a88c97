// Whether the module's handles can transliterate: a module that cannot load its transliteration
// library opens all the same and writes its replacement character where //TRANSLIT asks for an
// approximation, so icv looks for the library among the loaded objects to say so.
#pragma once

namespace icv {

// True when an object loaded in this process defines the library's function "transliterate",
// as the library does once a handle opened with the transliteration flag has loaded it.
bool transliteration_library_loaded();

} // namespace icv
