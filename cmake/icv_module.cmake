# How the code that goes into a conversion module is built, and the functions that build modules.

# The compile options of all module code (the engine, the encodings, a pair's instance and glue,
# the transliteration stand-in, the gconv module): a module needs no C++ run-time facilities, so
# the code uses neither exceptions nor run-time type information. Every such target links it.
add_library(icv_module_code INTERFACE)
target_compile_options(icv_module_code INTERFACE -fno-exceptions -fno-rtti)
# The stack protector (cmake/hardening.cmake) reads its canary from thread-local storage on
# x86-64, but on aarch64 glibc keeps it in the dynamic loader (__stack_chk_guard), so protected
# code would make a module need ld-linux-aarch64.so.1 beside libc: module code goes without the
# protector there.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  target_compile_options(icv_module_code INTERFACE -fno-stack-protector)
endif()

# icv_add_generic_open(<object-library-name> <translit-path>)
# The exported _generic_iconv_open is not part of generic_iconv: it names the path of the
# transliteration library, so it is compiled on its own with that path. This makes an OBJECT
# library holding _generic_iconv_open with the given path (a plain path or a generator expression
# such as $<TARGET_FILE:cjkv_translit>). A target links exactly one of them, together with
# generic_iconv (which the object library brings along).
function(icv_add_generic_open name translit_path)
  add_library(${name} OBJECT "${PROJECT_SOURCE_DIR}/generic_iconv/generic_iconv_open_default.cpp")
  target_compile_definitions(${name} PRIVATE "ICV_TRANSLIT_PATH=\"${translit_path}\"")
  target_link_libraries(${name} PUBLIC generic_iconv PRIVATE icv_module_code icv_warnings)
endfunction()

# icv_add_generic_open_beside_module(<object-library-name> <fallback-path>)
# The same with the open of an installed module: the transliteration library is looked for in the
# directory of the shared object that links it, and at <fallback-path> where it is not there.
function(icv_add_generic_open_beside_module name fallback_path)
  add_library(${name} OBJECT "${PROJECT_SOURCE_DIR}/generic_iconv/generic_iconv_open_beside.cpp")
  target_compile_definitions(${name} PRIVATE "ICV_TRANSLIT_FALLBACK_PATH=\"${fallback_path}\"")
  target_link_libraries(${name} PUBLIC generic_iconv PRIVATE icv_module_code icv_warnings)
endfunction()

# icv_add_module(<target>
#                GLUE <source>          the pair's glue: the file that defines _icv_open
#                OUTPUT_NAME <name>     the file name without ".so", "FROM%TO"
#                INSTANCE <library>     the pair's specialised instance of the loop, which links
#                                       the encodings it composes
#                EXPORTS <version-map>  the version script: the names the module exports
#                DIRECTORY <directory>  where the shared object is written
#                OPEN <object-library>) the engine's open (icv_add_generic_open), which fixes
#                                       where the transliteration library is looked for
# builds the shared object <DIRECTORY>/<OUTPUT_NAME>.so with the engine's entry points.
#
# The shared object needs nothing at run time beyond libc and the dynamic loader: the module code
# uses no C++ run-time facilities, the C++ and compiler support libraries are linked statically
# and --as-needed drops every library that nothing refers to. The version script makes every name
# local but the external interface; --undefined pulls in the archive member of each exported name,
# also of those that no code in the module refers to (the mapping tables, the dense code).
function(icv_add_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "GLUE;OUTPUT_NAME;INSTANCE;EXPORTS;DIRECTORY;OPEN" "")
  foreach(keyword GLUE OUTPUT_NAME INSTANCE EXPORTS DIRECTORY OPEN)
    if(NOT arg_${keyword})
      message(FATAL_ERROR "icv_add_module(${target}): ${keyword} is missing")
    endif()
  endforeach()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "icv_add_module(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()

  file(STRINGS "${arg_EXPORTS}" export_lines REGEX "^[ \t]+[_A-Za-z0-9]+;")
  set(pull_exports "")
  foreach(line IN LISTS export_lines)
    string(REGEX REPLACE "^[ \t]+([_A-Za-z0-9]+);.*" "\\1" name "${line}")
    list(APPEND pull_exports "LINKER:--undefined=${name}")
  endforeach()

  add_library(${target} MODULE
    "${arg_GLUE}" "${PROJECT_SOURCE_DIR}/generic_iconv/iconv_common_impl.cpp")
  target_link_libraries(${target} PRIVATE
    ${arg_OPEN} ${arg_INSTANCE} generic_iconv icv_module_code icv_warnings)
  if(ICV_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # A host calls the entry points through pointer types of its own, with an untyped handle
    # (void *, as iconv_t is) where the module has its state type: the same calls at the C level,
    # which the sanitizer's function-type check would report for every call into the module. The
    # engine keeps the check for its calls through the descriptor slots.
    target_compile_options(${target} PRIVATE -fno-sanitize=function)
  endif()
  target_link_options(${target} PRIVATE
    "LINKER:--version-script=${arg_EXPORTS}" LINKER:--as-needed -static-libstdc++
    -static-libgcc ${pull_exports})
  if(NOT ICV_SANITIZE)
    # Every name must resolve inside the module or in libc; the sanitizer runtimes are only
    # found at run time, in the program that loads the module.
    target_link_options(${target} PRIVATE LINKER:-z,defs)
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${arg_OUTPUT_NAME}"
    PREFIX ""
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY "${arg_DIRECTORY}"
    LINK_DEPENDS "${arg_EXPORTS}")
endfunction()
