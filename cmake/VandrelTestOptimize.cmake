# How hard the compiler optimises the test programs' own sources (the *Tests
# executables), apart from the libraries and programs they test, which keep the
# build's level: what a test run exercises at speed is the code under test, not
# the test's own. tools/test.sh compiles them at -O1 in its ordinary and
# ThreadSanitizer builds (the AddressSanitizer build is at -O0 throughout).
# Uses vandrel_test_programs (cmake/VandrelThreadScope.cmake).
set(VANDREL_TEST_OPTIMIZATION "" CACHE STRING
    "Optimisation of the test programs' own sources, for example -O1 (empty: the build type's)")

function(vandrel_optimize_test_programs)
  if(NOT VANDREL_TEST_OPTIMIZATION)
    return()
  endif()
  vandrel_test_programs("${CMAKE_SOURCE_DIR}" programs)
  foreach(program ${programs})
    target_compile_options(${program} PRIVATE ${VANDREL_TEST_OPTIMIZATION})
  endforeach()
endfunction()
