# Precompiled headers for the sanitizer builds of tools/test.sh. Most of a
# source's compile time is spent parsing the platform's and the test
# framework's headers again; each target with enough sources precompiles the
# headers that a good share of them include directly, and every source of the
# target then starts from that. The ordinary build keeps plain compiles: it is
# the one that proves each source names every header it uses (and the
# header-alone check that each header does).
option(VANDREL_PCH "Precompile each target's most shared headers" OFF)
# The ordinary build of tools/test.sh precompiles the test programs' headers
# only: its libraries and programs still prove that each of their sources
# names every header it uses, which is what the project's users rely on,
# while the test sources (half of that build's compile time, each including
# the test framework and the engine) start from the shared set.
option(VANDREL_PCH_TESTS "Precompile the most shared headers of the test programs (*Tests)" OFF)

# Under a precompiled header GCC 12 raises warnings late in optimisation that
# plain compiles of the same sources do not: out-of-bounds and overlapping
# copies inside std::string, and a std::optional's value "maybe used
# uninitialized" after inlining. The ordinary build compiles plainly at the
# same optimisation, so these warnings still fail the project's own code there.
set(VANDREL_PCH_LATE_WARNINGS)
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(VANDREL_PCH_LATE_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict
      -Wno-maybe-uninitialized)
endif()
if(VANDREL_PCH)
  list(APPEND VANDREL_WARNINGS ${VANDREL_PCH_LATE_WARNINGS})
endif()

# A header goes into a target's set when at least this share of the target's
# sources (in percent) include it, and the target has at least
# VANDREL_PCH_MIN_SOURCES sources: below that the precompile costs more than it
# saves.
set(VANDREL_PCH_SHARE 25 CACHE STRING "Share of a target's sources that must include a header for it to be precompiled")
set(VANDREL_PCH_MIN_SOURCES 4 CACHE STRING "Fewest sources a target needs to get precompiled headers")

# A test's support headers stay out: tests keep small helpers of their own
# beside them (a Str, a Near), which would meet the headers' in every source
# that never asked for them.
function(vandrel_precompile_target target test_headers)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE" AND NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "OBJECT_LIBRARY")
    return()
  endif()
  set(test_program FALSE)
  if(type STREQUAL "EXECUTABLE" AND target MATCHES "Tests$")
    set(test_program TRUE)
  endif()
  if(NOT VANDREL_PCH AND NOT test_program)
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(count 0)
  set(seen)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${dir}/${source}")
    endif()
    math(EXPR count "${count} + 1")
    file(STRINGS "${source}" lines REGEX "^#include [<\"][^>\"]+[>\"]")
    list(REMOVE_DUPLICATES lines)
    foreach(line ${lines})
      string(REGEX REPLACE "^#include ([<\"][^>\"]+[>\"]).*" "\\1" header "${line}")
      string(MAKE_C_IDENTIFIER "${header}" key)
      if(NOT DEFINED n_${key})
        set(n_${key} 0)
        list(APPEND seen "${header}")
      endif()
      math(EXPR n_${key} "${n_${key}} + 1")
    endforeach()
  endforeach()
  if(count LESS VANDREL_PCH_MIN_SOURCES)
    return()
  endif()
  set(chosen)
  foreach(header ${seen})
    string(MAKE_C_IDENTIFIER "${header}" key)
    math(EXPR share "${n_${key}} * 100 / ${count}")
    get_filename_component(name "${header}" NAME)
    string(REGEX REPLACE "[<>\"]" "" name "${name}")
    if(share GREATER_EQUAL VANDREL_PCH_SHARE AND n_${key} GREATER 1 AND NOT name IN_LIST test_headers)
      list(APPEND chosen "${header}")
    endif()
  endforeach()
  if(chosen)
    target_precompile_headers(${target} PRIVATE ${chosen})
    if(NOT VANDREL_PCH)
      target_compile_options(${target} PRIVATE ${VANDREL_PCH_LATE_WARNINGS})
    endif()
  endif()
endfunction()

# Every library and executable below <dir>, except the header-alone checks.
function(vandrel_precompile_headers dir)
  if(NOT VANDREL_PCH AND NOT VANDREL_PCH_TESTS)
    return()
  endif()
  if(NOT ARGN)
    set(test_headers)
    foreach(root Engine Source launcher backend)
      file(GLOB_RECURSE headers "${CMAKE_SOURCE_DIR}/${root}/*.h")
      foreach(header ${headers})
        if(header MATCHES "/([A-Za-z]*Tests|tests)/")
          get_filename_component(name "${header}" NAME)
          list(APPEND test_headers "${name}")
        endif()
      endforeach()
    endforeach()
  else()
    set(test_headers ${ARGN})
  endif()
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    if(NOT target MATCHES "HeaderCheck$")
      vandrel_precompile_target(${target} "${test_headers}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    vandrel_precompile_headers("${subdir}" ${test_headers})
  endforeach()
endfunction()
