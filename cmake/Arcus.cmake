# Shared helpers for the project's CMake files.

# Adds each named folder that has a CMakeLists.txt; folders appear as their first file arrives.
function(arcus_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, in name order.
function(arcus_add_all_subdirectories)
  file(GLOB entries RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT entries)
  foreach(dir IN LISTS entries)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Our own code builds with warnings as errors; third-party code never passes through this.
function(arcus_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # g++ 12 at -O3 warns of overlapping copies inside std::string that cannot happen.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# Code that ends up in a module loaded at run time (the driver library, the simulated world)
# keeps its few thread-locals in the static TLS block that the loader reserves for such modules.
# Dynamic TLS would be reached through __tls_get_addr, whose blocks the address sanitizer's runtime
# guesses the bounds of from a header it presumes; for a block that happens to start 16 bytes into
# a page it reads garbage bounds and the leak check at exit scans unmapped memory and dies.
function(arcus_loaded_at_run_time target)
  if(WIN32)
    return()
  endif()
  target_compile_options(${target} PRIVATE -ftls-model=initial-exec)
endfunction()

# arcus_add_test(NAME name SOURCES ... [LIBS ...] [ENVIRONMENT VAR=value ...])
# One GoogleTest executable, registered with ctest test by test.
function(arcus_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  arcus_warnings(${T_NAME})
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT "${T_ENVIRONMENT}")
endfunction()

# Every *_test.cpp in the current folder becomes one test executable linked with LIBS.
# Shared fixtures (*_fixture.cpp / support files) are listed with SUPPORT.
function(arcus_glob_tests)
  cmake_parse_arguments(T "" "PREFIX" "LIBS;SUPPORT;ENVIRONMENT" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(test IN LISTS tests)
    get_filename_component(name ${test} NAME_WE)
    arcus_add_test(NAME ${T_PREFIX}_${name} SOURCES ${test} ${T_SUPPORT} LIBS ${T_LIBS} ENVIRONMENT ${T_ENVIRONMENT})
  endforeach()
endfunction()

# Every program and library of the build carries a version record with ARCUS_VERSION ("1.4.0.2"),
# made from cmake/version_record.cpp.in; platform/version reads it back. A target whose property
# ARCUS_OWN_VERSION_RECORD is set carries its own record instead (a driver with its own version
# and strings). Called once, after every folder has defined its targets.
function(arcus_carry_version_records)
  string(REPLACE "." ";" parts "${ARCUS_VERSION}")
  list(LENGTH parts count)
  if(NOT count EQUAL 4)
    message(FATAL_ERROR "ARCUS_VERSION must have four parts, not \"${ARCUS_VERSION}\"")
  endif()
  foreach(i RANGE 3)
    list(GET parts ${i} part)
    if(NOT part MATCHES "^[0-9]+$" OR part GREATER 65535)
      message(FATAL_ERROR "ARCUS_VERSION parts are numbers up to 65535, not \"${part}\"")
    endif()
    set(ARCUS_VERSION_${i} ${part})
  endforeach()
  set(record ${CMAKE_BINARY_DIR}/generated/version_record.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version_record.cpp.in ${record} @ONLY)
  _arcus_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} ARCUS_OWN_VERSION_RECORD)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$" AND NOT own)
      target_sources(${target} PRIVATE ${record})
    endif()
  endforeach()
endfunction()

function(_arcus_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _arcus_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
