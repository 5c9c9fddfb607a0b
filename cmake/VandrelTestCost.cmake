# The order ctest starts tests in. It starts the costliest first and learns
# each test's cost from the runs before (Testing/Temporary/CTestCostData.txt),
# which a clean clone has not had: without costs the longest tests, the
# whole-process ones, could start last and run alone at the end of each run.
#
# vandrel_test_cost(<test program> <cost> [<suite>...]) gives the tests of the
# program (of those suites, or all) that cost: about the seconds one takes in
# the ordinary build on a quiet machine. Uses vandrel_test_programs
# (cmake/VandrelThreadScope.cmake).

define_property(GLOBAL PROPERTY VANDREL_TEST_COSTS BRIEF_DOCS "Costs of test programs' tests"
                FULL_DOCS "Each entry <program>=<cost>=<suite>|<suite>... (no suites: all)")

function(vandrel_test_cost program cost)
  list(JOIN ARGN "|" suites)
  set_property(GLOBAL APPEND PROPERTY VANDREL_TEST_COSTS "${program}=${cost}=${suites}")
endfunction()

# vandrel_named_test_cost(<source folder> <test> <cost>): the same for a test
# added by add_test in that folder (relative to the project's root).
function(vandrel_named_test_cost dir test cost)
  set_property(GLOBAL APPEND PROPERTY VANDREL_NAMED_TEST_COSTS "${dir}=${test}=${cost}")
endfunction()

function(vandrel_apply_test_costs)
  get_property(named GLOBAL PROPERTY VANDREL_NAMED_TEST_COSTS)
  foreach(entry ${named})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 dir)
    list(GET parts 1 test)
    list(GET parts 2 cost)
    set(file "${CMAKE_BINARY_DIR}/${dir}/${test}_cost.cmake")
    file(WRITE "${file}" "set_tests_properties(${test} PROPERTIES COST ${cost})\n")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}/${dir}" APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
  endforeach()
  get_property(costs GLOBAL PROPERTY VANDREL_TEST_COSTS)
  vandrel_test_programs("${CMAKE_SOURCE_DIR}" programs)
  foreach(program ${programs})
    set(content)
    foreach(entry ${costs})
      if(entry MATCHES "^${program}=([0-9]+)=(.*)$")
        # Read by ctest after the program's own list of tests (<program>_TESTS).
        string(APPEND content "foreach(test \${${program}_TESTS})\n")
        if(CMAKE_MATCH_2 STREQUAL "")
          string(APPEND content "  set_tests_properties(\"\${test}\" PROPERTIES COST ${CMAKE_MATCH_1})\n")
        else()
          string(APPEND content "  if(test MATCHES \"^([A-Za-z0-9_]+/)?(${CMAKE_MATCH_2})\\\\.\")\n"
                 "    set_tests_properties(\"\${test}\" PROPERTIES COST ${CMAKE_MATCH_1})\n  endif()\n")
        endif()
        string(APPEND content "endforeach()\n")
      endif()
    endforeach()
    if(content)
      get_target_property(dir ${program} SOURCE_DIR)
      get_target_property(binary_dir ${program} BINARY_DIR)
      file(WRITE "${binary_dir}/${program}_cost.cmake" "${content}")
      set_property(DIRECTORY "${dir}" APPEND PROPERTY TEST_INCLUDE_FILES "${binary_dir}/${program}_cost.cmake")
    endif()
  endforeach()
endfunction()

# The whole-process tests, and the few others that take ten seconds or more.
vandrel_test_cost(VandrelProgramsTests 20)
vandrel_test_cost(VandrelServerZoneTests 10)
vandrel_test_cost(EngineNetTests 40 NetTransportLastSlice)
vandrel_test_cost(VandrelLauncherTests 30 LauncherHostileRun SelfUpdateTest)
vandrel_test_cost(VandrelNetTests 15 VandrelPatchNotesClient)
vandrel_named_test_cost(Source/VandrelBody OnlyTheAssemblerDresses 40)
