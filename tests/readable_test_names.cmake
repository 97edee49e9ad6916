# Run by ctest: every test executable's listed cases must read as words. A parameterised case
# named by its index ("/3") or shown as raw bytes ("40-byte object <65-03 ...>") or an address
# ("0x55d2... pointing to") says nothing in
# a failure report; give it a name generator and a PrintTo.
# -DEXES=a|b|c: the test executables.
string(REPLACE "|" ";" exes "${EXES}")
set(bad "")
foreach(exe IN LISTS exes)
  execute_process(COMMAND "${exe}" --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(APPEND bad "\n${exe}: --gtest_list_tests failed (${rc})")
    continue()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "byte object <" OR line MATCHES "0x[0-9a-f]+ pointing to" OR line MATCHES "^  [^ ]*/[0-9]+( |$)")
      string(APPEND bad "\n${exe}: ${line}")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "test cases without readable names:${bad}")
endif()
