# How the test programs' cases become ctest tests.
#
#   palavex_discover_tests(<program> [REPLAYS <instance> <shards>] PROPERTIES ...)
#
# Each case is a test of its own, run in a process of its own, as
# GoogleTest's discovery lists them. With PALAVEX_TESTS_BY_SUITE each suite
# is one test instead ("<suite>.*", its cases one after another in one
# process): the sanitizer builds start a program in a third of a second,
# more than many cases take, and list fewer than four hundred suites for
# some seventeen hundred cases.
#
# REPLAYS names the suite <instance>/FuzzReplay, the replays of the fuzz
# targets' seeds and findings (fuzz/regression_test.cpp): hundreds of cases
# of one file each. They run in <shards> processes that share them out
# (GoogleTest's sharding: every case runs in exactly one of them); a
# failure names its file.
include(GoogleTest)
option(PALAVEX_TESTS_BY_SUITE "One ctest test for each test suite rather than for each case" OFF)
set(PALAVEX_SUITE_LISTER ${CMAKE_CURRENT_LIST_DIR}/PalavexListSuites.cmake)

function(palavex_discover_tests program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "REPLAYS;PROPERTIES")
  set(replays "")
  if(arg_REPLAYS)
    list(GET arg_REPLAYS 0 instance)
    list(GET arg_REPLAYS 1 shards)
    set(replays "${instance}/FuzzReplay")
  endif()

  if(PALAVEX_TESTS_BY_SUITE)
    # Listed after each link, as GoogleTest's discovery does; ctest reads
    # the list through a file that exists from the configuration on.
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${program}_suites.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${program}_suites_include.cmake")
    string(REPLACE ";" "|" properties "${arg_PROPERTIES}")
    add_custom_command(TARGET ${program} POST_BUILD
      COMMAND "${CMAKE_COMMAND}" "-Dprogram=$<TARGET_FILE:${program}>"
              "-Dlist_file=${list_file}" "-Dexcluded=${replays}"
              "-Dproperties=${properties}" "-Ddirectory=${CMAKE_CURRENT_BINARY_DIR}"
              -P "${PALAVEX_SUITE_LISTER}"
      BYPRODUCTS "${list_file}"
      VERBATIM)
    file(WRITE "${include_file}"
      "if(EXISTS \"${list_file}\")\n"
      "  include(\"${list_file}\")\n"
      "else()\n"
      "  add_test(${program}_NOT_BUILT ${program}_NOT_BUILT)\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
  elseif(replays)
    gtest_discover_tests(${program}
      TEST_FILTER "-${replays}.*"
      DISCOVERY_TIMEOUT 120
      PROPERTIES ${arg_PROPERTIES})
  else()
    gtest_discover_tests(${program}
      DISCOVERY_TIMEOUT 120
      PROPERTIES ${arg_PROPERTIES})
  endif()

  if(replays)
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      math(EXPR number "${shard} + 1")
      set(name "${replays}.EndsCleanly/shard_${number}_of_${shards}")
      add_test(NAME ${name} COMMAND ${program} "--gtest_filter=${replays}.*")
      set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  endif()
endfunction()
