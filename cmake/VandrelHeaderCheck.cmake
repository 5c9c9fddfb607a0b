# The header-alone check: each header of a module is compiled on its own, as
# the only include of a generated source file, so that a header which compiles
# only after some other include fails the build and names itself. The checks
# compile with the module's include directories and definitions (its private
# ones too) and the project's warnings, without optimisation or debug
# information: they make no code worth keeping.
option(VANDREL_HEADER_CHECK "Compile every module header on its own as part of the build" ON)

# vandrel_check_headers(<module target> <root> <header>...): each header is
# included as the module's users include it: by its path below <root>, an
# include directory of the module, or by its bare name when <root> is BY_NAME
# (each folder of the header is an include directory).
function(vandrel_check_headers target root)
  if(NOT VANDREL_HEADER_CHECK OR NOT ARGN)
    return()
  endif()
  set(sources)
  foreach(header ${ARGN})
    file(RELATIVE_PATH source "${CMAKE_CURRENT_SOURCE_DIR}" "${header}")
    if(root STREQUAL "BY_NAME")
      get_filename_component(included "${header}" NAME)
    else()
      file(RELATIVE_PATH included "${root}" "${header}")
    endif()
    set(source "${CMAKE_CURRENT_BINARY_DIR}/HeaderCheck/${source}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "#include \"${included}\"\n")
    list(APPEND sources "${source}")
  endforeach()
  if(TARGET ${target}HeaderCheck)
    target_sources(${target}HeaderCheck PRIVATE ${sources})
    return()
  endif()
  add_library(${target}HeaderCheck OBJECT ${sources})
  target_compile_options(${target}HeaderCheck PRIVATE ${VANDREL_WARNINGS} -O0 -g0)
  target_include_directories(${target}HeaderCheck PRIVATE
    "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  target_compile_definitions(${target}HeaderCheck PRIVATE
    "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  target_link_libraries(${target}HeaderCheck PRIVATE ${target})
endfunction()
