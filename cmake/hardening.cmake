# The hardening that Debian builds its packages with, for every target of the project (the ones
# that are installed are built as they are tested): included before the targets are made.
#
# - a canary in each function with a local array or address-taken local (-fstack-protector-strong);
# - checked variants of the libc calls whose object sizes the compiler knows (_FORTIFY_SOURCE=2),
#   which need the optimiser: only in the optimised build types, and not under the sanitizers,
#   which check every access themselves;
# - relocations resolved at load time and made read-only after (-z relro, -z now);
# - position-independent executables, as CMAKE_POSITION_INDEPENDENT_CODE asks (check_pie_supported
#   makes CMake pass -pie when linking them).
# None of it changes what a binary defines or exports; the checks call into libc alone.
add_compile_options(-fstack-protector-strong)
if(NOT ICV_SANITIZE)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)

include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
