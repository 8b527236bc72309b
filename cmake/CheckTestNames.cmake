# cmake -DPROGRAMS="a|b|..." -P CheckTestNames.cmake
#
# Fails when a test program lists its tests differently from one run to the next, or prints a
# parameter as raw bytes (pointers included, so the listing changes with every run): each table of
# cases gives its cases names and a PrintTo.
string(REPLACE "|" ";" programs "${PROGRAMS}")
set(faults "")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${program} --gtest_list_tests OUTPUT_VARIABLE first RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(APPEND faults "${program}: cannot list its tests\n")
    continue()
  endif()
  execute_process(COMMAND ${program} --gtest_list_tests OUTPUT_VARIABLE second)
  if(NOT first STREQUAL second)
    string(APPEND faults "${program}: the list of tests differs from one run to the next\n")
  endif()
  string(REGEX MATCHALL "[^\n]*-byte object <[^\n]*" raw "${first}")
  foreach(line IN LISTS raw)
    string(SUBSTRING "${line}" 0 120 line)
    string(APPEND faults "${program}: a parameter is listed as raw bytes: ${line}\n")
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
