# Shared build rules. Every module is a static library whose sources are
# Private/**/*.cpp. Its headers in Public/ are what its users include; those
# in Private/ are its own: Private/ is an include directory of the module
# alone, and of its own tests, benchmarks and fuzz targets. A module with
# FEATURE_FOLDERS groups its files in one folder per feature below Public/ and
# Private/ and includes every header by its bare name: each feature folder is
# an include directory, public or private as its folder is. Tests sit in Tests/
# beside the module and benchmarks in Bench/; TEST_DEPS are what both link
# besides the module (the test support of Engine/Testing, which no program
# links). vandrel_sees_private() gives another of the module's own test
# programs its private folders.

include(${CMAKE_CURRENT_LIST_DIR}/VandrelHeaderCheck.cmake)

set(VANDREL_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(VANDREL_WERROR)
  list(APPEND VANDREL_WARNINGS -Werror)
endif()

# Full debug information is about a quarter of a test source's compile time;
# the sanitizer runs of tools/test.sh only need file and line in their reports.
if(VANDREL_LINE_TABLES)
  foreach(lang C CXX)
    foreach(config DEBUG RELWITHDEBINFO)
      string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
    endforeach()
  endforeach()
endif()

# What every fuzz target shares: the corpus replay and a scratch folder (vandrel_fuzz_targets).
set(VANDREL_FUZZ_SUPPORT_DIR "${CMAKE_SOURCE_DIR}/tools/fuzz")

if(VANDREL_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz executables link the
  # fuzzer's own main. Needs clang (tools/fuzz.sh sets it).
  # Undefined behaviour stops the run as a crash does, so that an input that
  # reaches it is kept.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VANDREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VANDREL_SANITIZE_THREAD)
  if(VANDREL_SANITIZE OR VANDREL_FUZZ)
    message(FATAL_ERROR "ThreadSanitizer does not go with AddressSanitizer in one build")
  endif()
  # Every library, program and test, so that each access to shared memory is
  # seen; tools/tsan.supp names the uninstrumented system code it cannot see into.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The project root, so that Config/, Content/ and Saved/ are found at run time
# and tests can point at fixture data. Only the engine's path code and the
# executables see it (vandrel_project_dir_for_executables): a library compiled
# without it has the same command line in every checkout, so a shared compiler
# cache serves every checkout's libraries.
set(VANDREL_PROJECT_DIR "${CMAKE_SOURCE_DIR}")

function(vandrel_project_dir_for_executables dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_compile_definitions(${target} PRIVATE VANDREL_PROJECT_DIR="${VANDREL_PROJECT_DIR}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    vandrel_project_dir_for_executables("${subdir}")
  endforeach()
endfunction()

# Fuzz targets: each Fuzz/<Name>Fuzz.cpp beside a module's sources. With
# VANDREL_FUZZ (clang, tools/fuzz.sh) it is the libFuzzer program <Name>Fuzz;
# in every other build it is <Name>FuzzReplay, whose test (labelled Label)
# feeds it each file of Fuzz/Corpus/<Name>Fuzz once, so that an input that once
# failed is tried again by every run of the tests. The libraries are linked
# whole, as into the programs: classes register themselves at static
# initialisation, and the parsers under test find every class a program has.
#
# The ThreadSanitizer build has no replays: a replay feeds one parser on one
# thread, where there is no race to see, and its links (whole libraries, with
# debugging information) are among the slowest of that build. The ordinary and
# the AddressSanitizer builds replay every corpus.
function(vandrel_fuzz_targets label)
  if(VANDREL_SANITIZE_THREAD)
    return()
  endif()
  # The replay's main is the same for every target: compiled once.
  if(NOT VANDREL_FUZZ AND NOT TARGET VandrelFuzzReplayMain)
    add_library(VandrelFuzzReplayMain OBJECT "${VANDREL_FUZZ_SUPPORT_DIR}/FuzzReplay.cpp")
    target_compile_options(VandrelFuzzReplayMain PRIVATE ${VANDREL_WARNINGS})
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Fuzz/*Fuzz.cpp")
  set(whole)
  foreach(library ${ARGN})
    if(TARGET ${library})
      get_target_property(type ${library} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND whole "$<TARGET_FILE:${library}>")
      endif()
    endif()
  endforeach()
  foreach(fuzzer ${fuzzers})
    get_filename_component(fuzz_name ${fuzzer} NAME_WE)
    if(VANDREL_FUZZ)
      set(target ${fuzz_name})
      add_executable(${target} ${fuzzer})
      target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    else()
      set(target ${fuzz_name}Replay)
      add_executable(${target} ${fuzzer} $<TARGET_OBJECTS:VandrelFuzzReplayMain>)
      # Every target has a corpus: the replay fails on a missing or empty one.
      add_test(NAME ${fuzz_name}CorpusReplays COMMAND ${target} "${CMAKE_CURRENT_SOURCE_DIR}/Fuzz/Corpus/${fuzz_name}"
               WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
      set_tests_properties(${fuzz_name}CorpusReplays PROPERTIES LABELS ${label})
    endif()
    target_compile_options(${target} PRIVATE ${VANDREL_WARNINGS})
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/Fuzz" "${VANDREL_FUZZ_SUPPORT_DIR}")
    target_link_libraries(${target} PRIVATE ${ARGN})
    list(GET ARGN 0 module)
    vandrel_sees_private(${target} ${module})
    if(whole)
      target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
    endif()
  endforeach()
endfunction()

# vandrel_sees_private(<target> <module>): the module's private include
# folders for a program of the module's own (a test, benchmark or fuzz target
# beside its sources); another module never sees them.
function(vandrel_sees_private target module)
  get_target_property(dirs ${module} VANDREL_PRIVATE_INCLUDE_DIRS)
  if(dirs)
    target_include_directories(${target} PRIVATE ${dirs})
  endif()
endfunction()

function(vandrel_module name)
  cmake_parse_arguments(ARG "FEATURE_FOLDERS" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/Private/*.cpp")
  add_library(${name} STATIC ${sources})
  target_compile_options(${name} PRIVATE ${VANDREL_WARNINGS})
  foreach(folder Public Private)
    set(dirs)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
      list(APPEND dirs "${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
    endif()
    if(ARG_FEATURE_FOLDERS)
      file(GLOB features LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*")
      foreach(feature ${features})
        if(IS_DIRECTORY "${feature}")
          list(APPEND dirs "${feature}")
        endif()
      endforeach()
    endif()
    if(folder STREQUAL "Public")
      target_include_directories(${name} PUBLIC ${dirs})
    else()
      target_include_directories(${name} PRIVATE ${dirs})
      set_property(TARGET ${name} PROPERTY VANDREL_PRIVATE_INCLUDE_DIRS ${dirs})
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})

  foreach(folder Public Private)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h")
    set(root "${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
    if(ARG_FEATURE_FOLDERS)
      set(root BY_NAME)
    endif()
    vandrel_check_headers(${name} "${root}" ${headers})
  endforeach()

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Tests/*.cpp")
  if(tests)
    add_executable(${name}Tests ${tests})
    target_compile_options(${name}Tests PRIVATE ${VANDREL_WARNINGS})
    target_include_directories(${name}Tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/Tests")
    vandrel_sees_private(${name}Tests ${name})
    target_link_libraries(${name}Tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name}Tests
      WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${name})
  endif()

  vandrel_fuzz_targets(${name} ${name} ${ARG_DEPS})

  if(VANDREL_BENCHMARKS)
    file(GLOB_RECURSE benches CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Bench/*.cpp")
    if(benches)
      add_executable(${name}Bench ${benches})
      target_compile_options(${name}Bench PRIVATE ${VANDREL_WARNINGS})
      target_link_libraries(${name}Bench PRIVATE ${name} ${ARG_TEST_DEPS} benchmark::benchmark benchmark::benchmark_main)
      vandrel_sees_private(${name}Bench ${name})
    endif()
  endif()
endfunction()

include(GoogleTest)
