# Regenerates the GB2312 table sources from the committed data and compares them byte for byte
# with the committed ones. Arguments: PYTHON, SOURCE_DIR, SCRATCH_DIR.
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${SCRATCH_DIR}")
execute_process(
  COMMAND "${PYTHON}" "${SOURCE_DIR}/tools/gen_gb2312_tables.py"
          "${SOURCE_DIR}/data/gb2312.txt" "${SCRATCH_DIR}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed (${result})")
endif()
foreach(table gb2312_values gb2312_reverse_values)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files
            "${SCRATCH_DIR}/${table}.cpp" "${SOURCE_DIR}/encodings/gb2312/generated/${table}.cpp"
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "encodings/gb2312/generated/${table}.cpp differs from a fresh run of "
                        "tools/gen_gb2312_tables.py")
  endif()
endforeach()
