# What the ThreadSanitizer run (tools/tsan.sh, -DVANDREL_SANITIZE_THREAD=ON)
# holds: every test that starts a thread or a second process, since a race
# needs two of them, and no test that starts neither. The ordinary and the
# AddressSanitizer builds run every test.
#
# vandrel_thread_scope(<test program> ALL | <suite>...) names the test suites
# of a test program that the run holds, or ALL of them; a test program never
# named is left out whole. The run's build of a program compiles the sources
# that define a suite it holds and those that define no test (a fixture's, a
# helper's): suites, not files, so that a source may move between folders.
#
# The ordinary build keeps that true: each test of a program that the run
# leaves out, wholly or in part, runs there with the thread guard preloaded
# (tools/threadguard), which ends a test of a suite outside the run at its
# first thread or process and says where to add it.

define_property(GLOBAL PROPERTY VANDREL_THREAD_SCOPES BRIEF_DOCS "Test suites the ThreadSanitizer run holds"
                FULL_DOCS "Each entry <program>=<suite>|<suite>... or <program>=ALL")

function(vandrel_thread_scope program)
  list(JOIN ARGN "|" suites)
  set_property(GLOBAL APPEND PROPERTY VANDREL_THREAD_SCOPES "${program}=${suites}")
endfunction()

# The suites a test source defines (TEST, TEST_F, TEST_P: the suite is the first argument).
function(vandrel_test_suites source out)
  file(STRINGS "${source}" lines REGEX "^(TEST|TEST_F|TEST_P)\\([A-Za-z0-9_]+,")
  set(suites)
  foreach(line ${lines})
    string(REGEX REPLACE "^[A-Z_]+\\(([A-Za-z0-9_]+),.*" "\\1" suite "${line}")
    list(APPEND suites "${suite}")
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(${out} "${suites}" PARENT_SCOPE)
endfunction()

# The test programs of <dir> and below: those whose tests gtest_discover_tests adds.
function(vandrel_test_programs dir out)
  set(found)
  get_property(includes DIRECTORY "${dir}" PROPERTY TEST_INCLUDE_FILES)
  foreach(include ${includes})
    if(include MATCHES "/([A-Za-z0-9_]+)\\[[0-9]+\\]_include\\.cmake$")
      if(TARGET ${CMAKE_MATCH_1})
        list(APPEND found ${CMAKE_MATCH_1})
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    vandrel_test_programs("${subdir}" more)
    list(APPEND found ${more})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Applies the scopes to every test program of the project (after all are made).
function(vandrel_apply_thread_scope)
  if(VANDREL_FUZZ)
    return()
  endif()
  get_property(scopes GLOBAL PROPERTY VANDREL_THREAD_SCOPES)
  vandrel_test_programs("${CMAKE_SOURCE_DIR}" programs)
  if(NOT VANDREL_SANITIZE AND NOT VANDREL_SANITIZE_THREAD)
    add_library(VandrelThreadGuard MODULE "${CMAKE_SOURCE_DIR}/tools/threadguard/ThreadGuard.cpp")
    target_compile_options(VandrelThreadGuard PRIVATE ${VANDREL_WARNINGS})
    target_link_libraries(VandrelThreadGuard PRIVATE ${CMAKE_DL_LIBS})
  endif()
  foreach(program ${programs})
    set(listed)
    foreach(scope ${scopes})
      if(scope MATCHES "^${program}=(.*)$")
        string(REPLACE "|" ";" listed "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    if(listed STREQUAL "ALL")
      continue()
    endif()
    get_target_property(dir ${program} SOURCE_DIR)
    get_target_property(sources ${program} SOURCES)
    set(held ${listed})
    if(VANDREL_SANITIZE_THREAD)
      set(kept)
      foreach(source ${sources})
        set(path "${source}")
        if(NOT IS_ABSOLUTE "${path}")
          set(path "${dir}/${source}")
        endif()
        if(NOT path MATCHES "\\.cpp$")
          list(APPEND kept "${source}")
          continue()
        endif()
        vandrel_test_suites("${path}" suites)
        set(keep TRUE)
        if(suites)
          set(keep FALSE)
          foreach(suite ${suites})
            if(suite IN_LIST held)
              set(keep TRUE)
            endif()
          endforeach()
        endif()
        if(keep)
          list(APPEND kept "${source}")
        endif()
      endforeach()
      if(held)
        set_property(TARGET ${program} PROPERTY SOURCES ${kept})
      else()
        # Left out whole: not built, and none of its tests listed.
        set_property(TARGET ${program} PROPERTY EXCLUDE_FROM_ALL TRUE)
        get_property(includes DIRECTORY "${dir}" PROPERTY TEST_INCLUDE_FILES)
        list(FILTER includes EXCLUDE REGEX "/${program}\\[[0-9]+\\]_include\\.cmake$")
        set_property(DIRECTORY "${dir}" PROPERTY TEST_INCLUDE_FILES ${includes})
      endif()
    elseif(NOT VANDREL_SANITIZE)
      # Read by ctest after the program's own list of tests (<program>_TESTS).
      list(JOIN held ":" suites)
      get_target_property(binary_dir ${program} BINARY_DIR)
      set(guard "${binary_dir}/${program}_thread_guard.cmake")
      file(GENERATE OUTPUT "${guard}" CONTENT
           "if(${program}_TESTS)\n  set_tests_properties(\${${program}_TESTS} PROPERTIES ENVIRONMENT\n    \"LD_PRELOAD=$<TARGET_FILE:VandrelThreadGuard>;VANDREL_THREAD_SCOPE=${suites}\")\nendif()\n")
      set_property(DIRECTORY "${dir}" APPEND PROPERTY TEST_INCLUDE_FILES "${guard}")
      add_dependencies(${program} VandrelThreadGuard)
    endif()
  endforeach()
endfunction()

# Measured with the guard's survey (VANDREL_THREAD_GUARD_LOG) over every test.
# Whole programs: every test, or nearly every one, starts the engine's worker
# threads, a loopback service's thread or a second program. A program built
# from part of its sources links only the library objects those name, so one
# whose held tests need a class that registers itself from an object only its
# other sources name is held whole: the body's network tests find the body
# assembler only beside its other tests, whose sources link it.
foreach(program EngineHttpTests EngineNetTests EngineTestingTests VandrelBodyTests VandrelCoreNetTests
                VandrelLocalBackendTests VandrelNetReleasedBuildTests VandrelNetTests VandrelProgramsTests
                VandrelServerModuleTests VandrelServerNetTests VandrelServerZoneTests VandrelUIModuleTests)
  vandrel_thread_scope(${program} ALL)
endforeach()
vandrel_thread_scope(EngineCoreTests AssertionMacrosDeathTest Async Log Name ParallelFor RunnableThread SharedPointer
                     Ticker)
vandrel_thread_scope(EngineMediaTests FDressReportTest)
vandrel_thread_scope(EngineObjectTests AsyncAssetLoadTest)
vandrel_thread_scope(EngineUITests InputRouting Layout Pictures WidgetLifetime WorldView)
vandrel_thread_scope(EngineWorldTests FBackgroundWorkTest ParallelCharacterMovement)
vandrel_thread_scope(VandrelCoreTests VandrelCharacter VandrelCreature)
vandrel_thread_scope(VandrelLauncherTests FileDigest HttpClient HttpOverBothSchemes InstallerFetchTest InstallerRouteTest
                     LauncherHostileRun LauncherLog LauncherReporterTest LauncherRun ManifestRoute OsHeldFile
                     OsLockTest OsProcessTest PatchNotes PatchNotesRun SelfUpdateTest WindowPainter
                     LauncherWindowRun)
