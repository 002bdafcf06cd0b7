# Writes the ctest list of a test program's suites, one test each (see
# PalavexTests.cmake). Run after the program is linked:
#   cmake -Dprogram=... -Dlist_file=... -Dexcluded=<suite> -Dproperties=A|b|C|d
#         -Ddirectory=<working directory> -P PalavexListSuites.cmake
execute_process(COMMAND "${program}" --gtest_list_tests
  WORKING_DIRECTORY "${directory}"
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status
  TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${program} --gtest_list_tests failed (${status}):\n${listing}")
endif()

# Suites are the lines that start in the first column and end with a dot
# (a typed suite's line carries a comment after it); cases are indented.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REGEX MATCHALL "(^|\n)[A-Za-z0-9_/]+\\." suites "${listing}")
# A suite's time is that of all its cases: three times a case's limit.
string(REPLACE "|" ";" properties "${properties}")
list(FIND properties TIMEOUT timeout_at)
if(timeout_at GREATER -1)
  math(EXPR value_at "${timeout_at} + 1")
  list(GET properties ${value_at} timeout)
  math(EXPR timeout "${timeout} * 3")
  list(REMOVE_AT properties ${value_at})
  list(INSERT properties ${value_at} ${timeout})
endif()
string(REPLACE ";" " " properties "${properties}")
set(text "")
set(count 0)
foreach(suite IN LISTS suites)
  string(STRIP "${suite}" suite)
  string(REGEX REPLACE "\\.$" "" suite "${suite}")
  if(suite STREQUAL excluded)
    continue()
  endif()
  string(APPEND text
    "add_test([=[${suite}.*]=] \"${program}\" [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([=[${suite}.*]=] PROPERTIES WORKING_DIRECTORY \"${directory}\" ${properties})\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${program} lists no test suite:\n${listing}")
endif()
file(WRITE "${list_file}" "${text}")
