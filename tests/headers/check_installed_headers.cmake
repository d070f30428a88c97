# Installs the build tree into a scratch prefix and compiles, as C99, one unit that includes every
# public header from the installed tree alone, as a program built against the installed module
# would. Arguments: BUILD_DIR, PREFIX, C_COMPILER, HEADERS (the headers' names under include/).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result})")
endif()

set(unit "")
foreach(header IN LISTS HEADERS)
  if(NOT EXISTS "${PREFIX}/include/${header}")
    message(FATAL_ERROR "cmake --install did not install include/${header}")
  endif()
  string(APPEND unit "#include <${header}>\n")
endforeach()
string(APPEND unit "int main(void) { return 0; }\n")
file(WRITE "${PREFIX}/uses_installed_headers.c" "${unit}")
execute_process(
  COMMAND "${C_COMPILER}" -std=c99 -pedantic -Werror -Wall -Wextra -fsyntax-only
          -I "${PREFIX}/include" "${PREFIX}/uses_installed_headers.c"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed headers do not compile on their own")
endif()
