# One interface target carries the project's warning set; every target of the project links it.
add_library(icv_warnings INTERFACE)
target_compile_options(icv_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wcast-qual -Wformat=2
  -Wimplicit-fallthrough
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
if(ICV_WARNINGS_AS_ERRORS)
  target_compile_options(icv_warnings INTERFACE -Werror)
endif()
