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
#                PAIR <pair>            the pair (icv_add_pair) whose instance and glue it links
#                DIRECTORY <directory>  where the shared object is written
#                OPEN <object-library>) the engine's open (icv_add_generic_open), which fixes
#                                       where the transliteration library is looked for
# builds the shared object <DIRECTORY>/<FROM>%<TO>.so of the pair with the engine's entry points.
#
# The shared object needs nothing at run time beyond libc and the dynamic loader: the module code
# uses no C++ run-time facilities, the C++ and compiler support libraries are linked statically
# and --as-needed drops every library that nothing refers to. The version script makes every name
# local but the external interface; --undefined pulls in the archive member of each exported name,
# also of those that no code in the module refers to (the mapping tables, the dense code).
function(icv_add_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PAIR;DIRECTORY;OPEN" "")
  foreach(keyword PAIR DIRECTORY OPEN)
    if(NOT arg_${keyword})
      message(FATAL_ERROR "icv_add_module(${target}): ${keyword} is missing")
    endif()
  endforeach()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "icv_add_module(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  get_target_property(glue ${arg_PAIR}_instance ICV_PAIR_GLUE)
  get_target_property(exports ${arg_PAIR}_instance ICV_PAIR_EXPORTS)
  get_target_property(file_name ${arg_PAIR}_instance ICV_PAIR_FILE)

  file(STRINGS "${exports}" export_lines REGEX "^[ \t]+[_A-Za-z0-9]+;")
  set(pull_exports "")
  foreach(line IN LISTS export_lines)
    string(REGEX REPLACE "^[ \t]+([_A-Za-z0-9]+);.*" "\\1" name "${line}")
    list(APPEND pull_exports "LINKER:--undefined=${name}")
  endforeach()

  add_library(${target} MODULE
    "${glue}" "${PROJECT_SOURCE_DIR}/generic_iconv/iconv_common_impl.cpp")
  target_link_libraries(${target} PRIVATE
    ${arg_OPEN} ${arg_PAIR}_instance generic_iconv icv_module_code icv_warnings)
  if(ICV_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # A host calls the entry points through pointer types of its own, with an untyped handle
    # (void *, as iconv_t is) where the module has its state type: the same calls at the C level,
    # which the sanitizer's function-type check would report for every call into the module. The
    # engine keeps the check for its calls through the descriptor slots.
    target_compile_options(${target} PRIVATE -fno-sanitize=function)
  endif()
  target_link_options(${target} PRIVATE
    "LINKER:--version-script=${exports}" LINKER:--as-needed -static-libstdc++
    -static-libgcc ${pull_exports})
  if(NOT ICV_SANITIZE)
    # Every name must resolve inside the module or in libc; the sanitizer runtimes are only
    # found at run time, in the program that loads the module.
    target_link_options(${target} PRIVATE LINKER:-z,defs)
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${file_name}"
    PREFIX ""
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY "${arg_DIRECTORY}"
    LINK_DEPENDS "${exports}")
endfunction()

# icv_add_pair(<pair>
#              FROM <charset> TO <charset>        the module's file name, <FROM>%<TO>.so
#              ENCODINGS <library>...             the encodings whose sides the pair composes;
#                                                 what they export (their ICV_EXPORTED_NAMES) the
#                                                 module exports
#              KERNELS <source>...                the pair's kernel table and portable kernel
#              [KERNELS_X86_64 <source>...]       kernels built only on x86-64
#              [KERNELS_AARCH64 <source>...]      kernels built only on aarch64
#              [GCONV <from> <to> <min-from> <max-from> <min-to> <max-to>])
# makes a pair of encodings into everything that converts with it, from the folder
# module/<pair>/, whose <pair>_iconv.h names the pair's sides (<pair>_source, <pair>_target), its
# Ops (<pair>_ops) and its instance (<pair>_iconv):
#   <pair>_instance  the library of the pair's instance of the loop (made from pair_iconv.cpp.in)
#                    and its kernels, which tests and the gconv module link
#   <pair>_module    the module <FROM>%<TO>.so in the module directory, installed, with the entry
#                    points of the pair (made from pair_open.cpp.in) and its version script (from
#                    exports.map.in); icv_add_pair_module makes other copies of it
# and lists the pair in the global property ICV_PAIRS, for the tests that every pair gets. With
# GCONV the pair is also a direction of the gconv module: glibc's names of its two charsets and
# the fewest and most bytes of a character on each side, which make its line of gconv-modules.
function(icv_add_pair pair)
  cmake_parse_arguments(PARSE_ARGV 1 arg ""
    "FROM;TO" "ENCODINGS;KERNELS;KERNELS_X86_64;KERNELS_AARCH64;GCONV")
  foreach(keyword FROM TO ENCODINGS KERNELS)
    if(NOT arg_${keyword})
      message(FATAL_ERROR "icv_add_pair(${pair}): ${keyword} is missing")
    endif()
  endforeach()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "icv_add_pair(${pair}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(ICV_PAIR "${pair}")
  set(ICV_PAIR_FILE "${arg_FROM}%${arg_TO}")
  set(generated "${CMAKE_CURRENT_BINARY_DIR}")

  configure_file("${ICV_PAIR_TEMPLATES}/pair_iconv.cpp.in" "${generated}/${pair}_iconv.cpp" @ONLY)
  configure_file("${ICV_PAIR_TEMPLATES}/pair_open.cpp.in" "${generated}/${ICV_PAIR_FILE}.cpp" @ONLY)
  set(ICV_PAIR_EXPORTED_DATA "")
  foreach(encoding IN LISTS arg_ENCODINGS)
    get_target_property(names ${encoding} ICV_EXPORTED_NAMES)
    foreach(name IN LISTS names)
      string(APPEND ICV_PAIR_EXPORTED_DATA "    ${name};\n")
    endforeach()
  endforeach()
  string(REGEX REPLACE "\n$" "" ICV_PAIR_EXPORTED_DATA "${ICV_PAIR_EXPORTED_DATA}")
  configure_file("${ICV_PAIR_TEMPLATES}/exports.map.in" "${generated}/${pair}.map" @ONLY)

  add_library(${pair}_instance STATIC "${generated}/${pair}_iconv.cpp" ${arg_KERNELS})
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    target_sources(${pair}_instance PRIVATE ${arg_KERNELS_X86_64})
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    target_sources(${pair}_instance PRIVATE ${arg_KERNELS_AARCH64})
  endif()
  target_include_directories(${pair}_instance PUBLIC "${ICV_LAYER_module}")
  target_link_libraries(${pair}_instance
    PUBLIC generic_iconv ${arg_ENCODINGS} encoding_common
    PRIVATE icv_module_code icv_warnings)
  set_target_properties(${pair}_instance PROPERTIES
    ICV_PAIR_FROM "${arg_FROM}"
    ICV_PAIR_TO "${arg_TO}"
    ICV_PAIR_FILE "${ICV_PAIR_FILE}"
    ICV_PAIR_GLUE "${generated}/${ICV_PAIR_FILE}.cpp"
    ICV_PAIR_EXPORTS "${generated}/${pair}.map"
    ICV_PAIR_GCONV "${arg_GCONV}")

  icv_add_module(${pair}_module PAIR ${pair} DIRECTORY "${ICV_MODULE_DIR}"
                 OPEN generic_iconv_open_default)
  install(TARGETS ${pair}_module LIBRARY DESTINATION lib/iconv)
  set_property(GLOBAL APPEND PROPERTY ICV_PAIRS ${pair})
endfunction()

# icv_add_pair_module(<pair> <target> <directory> <open-library>) builds another copy of the pair's
# module in <directory> with the engine's open <open-library>: tests build copies that look for
# the transliteration library elsewhere.
function(icv_add_pair_module pair target directory open_library)
  icv_add_module(${target} PAIR ${pair} DIRECTORY "${directory}" OPEN ${open_library})
endfunction()

set(ICV_PAIR_TEMPLATES "${PROJECT_SOURCE_DIR}/module")

# icv_layer_include_directory(<layer> <path>...) makes the include directory of a layer and puts
# its name in ICV_LAYER_<layer>: a directory of the build tree in which each path (a folder of the
# source tree, or one header) stands as a symbolic link at its own relative path. A layer's
# library has its own directory as include directory and gets those of the layers below through
# the libraries it links, so that an include of a higher layer's header finds no file and the
# build fails on it (tools/check_layers.py, the test include_layers, confirms the same from the
# sources).
function(icv_layer_include_directory layer)
  set(directory "${PROJECT_BINARY_DIR}/layers/${layer}")
  foreach(path IN LISTS ARGN)
    get_filename_component(parent "${directory}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT EXISTS "${directory}/${path}")
      file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${path}" "${directory}/${path}" SYMBOLIC)
    endif()
  endforeach()
  set(ICV_LAYER_${layer} "${directory}" PARENT_SCOPE)
  set(ICV_LAYERS ${ICV_LAYERS} ${layer} PARENT_SCOPE)
endfunction()

icv_layer_include_directory(engine generic_iconv)
icv_layer_include_directory(encodings encodings)
icv_layer_include_directory(module module)
icv_layer_include_directory(gconv gconv)
icv_layer_include_directory(host host encodings/gb18030/gb18030_bytes.h encodings/gbk/gbk_bytes.h
                            encodings/gb2312/gb2312_bytes.h encodings/utf8/utf8_bytes.h)
