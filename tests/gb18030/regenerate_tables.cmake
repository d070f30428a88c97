# Regenerates the GB18030 table sources of every edition from the committed data and compares them
# byte for byte with the committed ones. Arguments: PYTHON, SOURCE_DIR, SCRATCH_DIR.
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${SCRATCH_DIR}")
execute_process(
  COMMAND "${PYTHON}" "${SOURCE_DIR}/tools/gen_gb18030_tables.py"
          "${SOURCE_DIR}/data/gb18030_2000_two_byte.txt" "${SCRATCH_DIR}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed (${result})")
endif()
set(tables gbk_unicode_tab gbk4_unicode_tab unicode_gbk_tab gb18030_two_byte_values
           gb18030_four_byte_values gb18030_reverse_two_byte_values)
foreach(edition 2005 2022)
  foreach(kind two_byte_values four_byte_values reverse reverse_two_byte_values)
    list(APPEND tables gb18030_${edition}_${kind})
  endforeach()
endforeach()
foreach(table IN LISTS tables)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files
            "${SCRATCH_DIR}/${table}.cpp" "${SOURCE_DIR}/encodings/gb18030/generated/${table}.cpp"
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "encodings/gb18030/generated/${table}.cpp differs from a fresh run of "
                        "tools/gen_gb18030_tables.py")
  endif()
endforeach()
